// Word wrapping of a programme's extended text at the width of the guide's
// details area (Medium font, the default borders of 15 pixels), the largest
// text the overlay wraps.
//
//   bench_word_wrap                      Google Benchmark (time per wrap, by text size)
//   bench_word_wrap --bytes=N --runs=R   R wraps of an N-byte text in evlogueBenchWrap,
//                                        for bench/callgrind_word_wrap.sh
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "config/geometry.h"
#include "config/settings.h"
#include "overlay/word_wrap.h"

namespace {

// A readable text of `bytes` bytes: words of mixed lengths, sentences, and a
// paragraph break (CR LF) now and then, as broadcasters send them.
std::string programmeText(std::size_t bytes) {
  static const char* const words[] = {
      "The",       "detective", "returns",  "to",         "London",   "where",        "a",
      "series",    "of",        "puzzling", "burglaries", "leads",    "him",          "into",
      "the",       "world",     "of",       "antique",    "clocks.",  "Meanwhile,",   "his",
      "old",       "friend",    "Hastings", "arrives",    "with",     "news",         "from",
      "Argentina", "and",       "an",       "unexpected", "visitor.", "(Drama, 2024)"};
  std::string text;
  unsigned seed = 12345;
  std::size_t sinceBreak = 0;
  while (text.size() < bytes) {
    seed = seed * 1103515245u + 12345u;
    const char* word = words[(seed >> 16) % (sizeof words / sizeof words[0])];
    if (!text.empty()) text += sinceBreak > 1500 ? "\r\n" : " ";
    if (sinceBreak > 1500) sinceBreak = 0;
    text += word;
    sinceBreak += std::strlen(word) + 1;
  }
  text.resize(bytes);
  return text;
}

int detailsWidth() {
  mValFont = 2;
  mValBorderTop = mValBorderBottom = mValBorderLeft = mValBorderRight = 15;
  setFont();
  calcGeo();
  return geoDetailsWidth - 12;
}

int wrapOnce(const std::string& text, int width) {
  std::memcpy(inWrap, text.c_str(), text.size() + 1);
  return wordWrap(width, geoFont);
}

void BM_WordWrapDetails(benchmark::State& state) {
  const std::string text = programmeText(static_cast<std::size_t>(state.range(0)));
  const int width = detailsWidth();
  int lines = 0;
  for (auto _ : state) benchmark::DoNotOptimize(lines = wrapOnce(text, width));
  state.counters["lines"] = lines;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_WordWrapDetails)->Arg(1024)->Arg(2048)->Arg(4096)->Arg(8191);

}  // namespace

// The wraps that callgrind counts (--toggle-collect=wordWrap*).
extern "C" __attribute__((noinline)) int evlogueBenchWrap(const char* text, std::size_t size,
                                                          int runs) {
  const int width = detailsWidth();
  int lines = 0;
  for (int i = 0; i < runs; i++) lines = wrapOnce(std::string(text, size), width);
  return lines;
}

int main(int argc, char** argv) {
  if (argc == 3 && std::strncmp(argv[1], "--bytes=", 8) == 0 &&
      std::strncmp(argv[2], "--runs=", 7) == 0) {
    const long bytes = std::atol(argv[1] + 8);
    const int runs = std::atoi(argv[2] + 7);
    if (bytes <= 0 || bytes >= kWrapInSize || runs <= 0) {
      std::fprintf(stderr, "bench_word_wrap: --bytes=1..8191 --runs=N (N > 0)\n");
      return 1;
    }
    const std::string text = programmeText(static_cast<std::size_t>(bytes));
    const int lines = evlogueBenchWrap(text.data(), text.size(), runs);
    std::printf("%d wraps of %ld bytes: %d lines\n", runs, bytes, lines);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
