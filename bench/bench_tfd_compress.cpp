// CompressTFD on the three inputs the receiver meets: a 32 KiB text, a 32 KiB
// binary and a 200 x 60 ARGB picture with flat areas (bench/tfd-compare.sh
// puts the sizes beside a reference lh5 encoder and gzip -9).
//
//   bench_tfd_compress                     Google Benchmark timings
//   bench_tfd_compress --write-inputs=DIR  the three inputs as files
//   bench_tfd_compress --compress=NAME,N   N compressions of input NAME in
//                                          evlogueBenchCompress (for callgrind);
//                                          prints the container's length
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/compress_tfd.h"
#include "tests/graphics/sample_inputs.h"

namespace {

struct Input {
  const char* name;
  samples::Bytes data;
};

const std::vector<Input>& inputs() {
  static const std::vector<Input> all = {{"text", samples::text(32768)},
                                         {"binary", samples::binary(32768)},
                                         {"picture", samples::pictureBytes(200, 60)}};
  return all;
}

[[noreturn]] void die(const std::string& message) {
  std::fprintf(stderr, "bench_tfd_compress: %s\n", message.c_str());
  std::exit(1);
}

std::vector<byte> out(200000);

dword compressOnce(const samples::Bytes& data) {
  return CompressTFD(data.data(), static_cast<dword>(data.size()), out.data(), 0xFFFF, 0xFFFF,
                     nullptr);
}

void BM_CompressTFD(benchmark::State& state) {
  const Input& in = inputs()[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(in.name);
  dword size = 0;
  for (auto _ : state) benchmark::DoNotOptimize(size = compressOnce(in.data));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.data.size()));
  state.counters["ratio"] = static_cast<double>(size) / static_cast<double>(in.data.size());
}
BENCHMARK(BM_CompressTFD)->DenseRange(0, 2);

}  // namespace

// The compressions that callgrind counts (--toggle-collect=evlogueBenchCompress).
extern "C" __attribute__((noinline)) dword evlogueBenchCompress(const samples::Bytes* data,
                                                                int times) {
  dword size = 0;
  for (int i = 0; i < times; i++) benchmark::DoNotOptimize(size = compressOnce(*data));
  return size;
}

int main(int argc, char** argv) {
  if (argc == 2 && std::strncmp(argv[1], "--write-inputs=", 15) == 0) {
    for (const Input& in : inputs()) {
      const std::string path = std::string(argv[1] + 15) + "/" + in.name;
      FILE* f = std::fopen(path.c_str(), "wb");
      if (f == nullptr || std::fwrite(in.data.data(), 1, in.data.size(), f) != in.data.size())
        die("cannot write " + path);
      std::fclose(f);
    }
    return 0;
  }
  if (argc == 2 && std::strncmp(argv[1], "--compress=", 11) == 0) {
    const std::string arg = argv[1] + 11;
    const std::size_t comma = arg.find(',');
    const int times = comma == std::string::npos ? 0 : std::atoi(arg.c_str() + comma + 1);
    for (const Input& in : inputs())
      if (arg.compare(0, comma, in.name) == 0 && times > 0) {
        std::printf("%u\n", evlogueBenchCompress(&in.data, times));
        return 0;
      }
    die("--compress=NAME,N needs text, binary or picture and N > 0");
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
