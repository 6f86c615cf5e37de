// The web front end's "getall" for a recording of 100 programmes with 8 KB
// texts: the request handled from the body to the finished JSON reply (the
// load of the records included), then released.
//
//   bench_web_getall              Google Benchmark (time per request)
//   bench_web_getall --runs=R     R requests in evlogueBenchGetall, printing
//                                 the reply's bytes, for bench/callgrind_web_getall.sh
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "capture/event_record.h"
#include "external/web_request.h"
#include "platform/syslib.h"
#include "platform/tap_api.h"
#include "sim/arena.h"
#include "sim/disk.h"
#include "sim/inf_file.h"
#include "sim/plugin.h"
#include "sim/receiver.h"
#include "sim/setup.h"
#include "spine/tap_entry.h"
#include "support/plugin_files.h"
#include "support/time.h"

namespace {

// Must stay in step with the "\"count\":100}" that evlogueBenchGetall looks for in the reply, or
// every request dies.
constexpr int kRecords = 100;
constexpr char kMedia[] = "/mnt/hd/DataFiles/Marathon.rec";
constexpr char kBody[] = "dir=/DataFiles\nfile=Marathon.rec\n";

// Made once by prepare in arena memory and reused by every request; null before prepare.
TMA1Request* request = nullptr;

void die(const std::string& message) {
  std::fprintf(stderr, "bench_web_getall: %s\n", message.c_str());
  std::exit(1);
}

// The plug-in gets strings as arena addresses through ptrToWord, so request texts are copied into
// the arena rather than passed from static storage.
char* arenaText(const char* text) {
  auto* p = static_cast<char*>(sim::arenaAlloc(std::strlen(text) + 1));
  if (p == nullptr) die("no arena memory");
  std::strcpy(p, text);
  return p;
}

// The plug-in is attached and started before any disk file is written; the files are then in place
// for the first request.
void prepare() {
  std::string error;
  if (!sim::prepareReceiver(EVLOGUE_BENCH_OUT "/web_getall", &error)) die(error);
  sim::attachLinkedPlugin(reinterpret_cast<void*>(&TAP_Main),
                          reinterpret_cast<void*>(&TAP_EventHandler), &evlSysLib);
  sim::writeFirmwareDat();
  if (!sim::startPlugin()) die("the plug-in did not start");

  const dword start = makeDwordTime(61021, 6, 0);
  // An empty file extended by truncate to 100 * 1800 * 9028 = 1,625,040,000 bytes.
  if (!sim::writeDiskFile(kMedia, "") ||
      ::truncate(sim::hostPath(kMedia).c_str(), static_cast<off_t>(kRecords) * 1800 * 9028) != 0)
    die("cannot make the media file");
  sim::InfHeader header;
  header.startTime = start;
  // 100 * 15 * 60 = 90000 seconds, the span the 100 programmes of 15 minutes cover.
  header.recordedSeconds = kRecords * 15 * 60;
  header.channelName = "Das Erste";
  const std::string inf = std::string(kMedia) + ".inf";
  if (!sim::writeDiskFile(inf, sim::infHeaderImage(header))) die("cannot write the .inf");

  std::vector<EventRecord> records(kRecords);
  std::string text;
  // Repeats the sentence until it reaches the field's size less one, then cuts it to exactly that,
  // so the memcpy below also fits the NUL.
  while (text.size() < sizeof records[0].text - 1)
    text += "The detective returns to London where a series of \"puzzling\" burglaries leads him. ";
  text.resize(sizeof records[0].text - 1);
  for (int i = 0; i < kRecords; i++) {
    EventRecord& r = records[i];
    evlgInitRecord(&r);
    r.sequence = static_cast<dword>(i + 1);
    r.eventid = static_cast<word>(i + 1);
    r.starttime = AddTime(start, i * 15);
    r.endtime = AddTime(r.starttime, 15);
    r.duration = 15;
    r.genre = 0x10;
    // Programme i = 3 gets 2700 recorded seconds and so 5400 blocks.
    r.recordedsec = static_cast<dword>(i * 15 * 60);
    r.blocks = r.recordedsec * 2;
    std::snprintf(r.chname, sizeof r.chname, "Das Erste");
    std::snprintf(r.name, sizeof r.name, "Programme number %d of the marathon", i + 1);
    std::snprintf(r.description, sizeof r.description, "Part %d, with a description", i + 1);
    std::memcpy(r.text, text.c_str(), text.size() + 1);
    r.textlength = static_cast<word>(text.size());
  }
  char evlg[kPluginFilePathSize];
  // The EVLG path comes from the inode of the .inf, so the .inf has to be written first.
  pluginFilePath(evlg, sizeof evlg, sim::inodeOf(sim::hostPath(inf)), ".EVLG");
  // The records go to disk as their raw in-memory bytes.
  if (!sim::writeDiskFile(evlg, std::string(reinterpret_cast<const char*>(records.data()),
                                            records.size() * sizeof(EventRecord))))
    die("cannot write the EVLG file");

  request = static_cast<TMA1Request*>(sim::arenaAlloc(sizeof(TMA1Request)));
  if (request == nullptr) die("no arena memory");
  request->function = ptrToWord(arenaText("getall"));
  request->post = ptrToWord(arenaText(kBody));
  request->postLength = static_cast<sdword>(std::strlen(kBody));
}

void release() {
  // Asks the plug-in, through the same event, to give up what it holds for the reply; each request
  // is released before the next one is sent.
  request->status = kWebStatusRelease;
  TAP_EventHandler(EVT_TMA1, ptrToWord(request), 0);
}

}  // namespace

// One "getall" request; the reply's length.
extern "C" __attribute__((noinline)) dword evlogueBenchGetall() {
  // A zero status makes the handler treat the request as new.
  request->status = 0;
  TAP_EventHandler(EVT_TMA1, ptrToWord(request), 0);
  // Dies unless the handler reports done, left a reply, and that reply counts 100 records.
  if (request->status != kWebStatusDone || request->reply == 0 ||
      std::strstr(wordToPtr<const char>(request->reply), "\"count\":100}") == nullptr)
    die("getall did not give the 100 records");
  return request->replyLength;
}

namespace {

void BM_GetAll(benchmark::State& state) {
  dword bytes = 0;
  for (auto _ : state) {
    bytes = evlogueBenchGetall();
    // The release is kept out of the timed part.
    state.PauseTiming();
    release();
    state.ResumeTiming();
  }
  // Multiplies the last reply's length by the iteration count.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes);
}
BENCHMARK(BM_GetAll)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  prepare();
  evlogueBenchGetall();  // the first load processes the file; later ones find it processed
  release();
  // The first --runs= argument wins; with zero or fewer runs it prints zero bytes.
  for (int i = 1; i < argc; i++) {
    if (std::strncmp(argv[i], "--runs=", 7) == 0) {
      const int runs = std::atoi(argv[i] + 7);
      unsigned long long bytes = 0;
      for (int run = 0; run < runs; run++) {
        bytes += evlogueBenchGetall();
        release();
      }
      std::printf("reply bytes: %llu in %d requests\n", bytes, runs);
      return 0;
    }
  }
  // Without --runs, all arguments go to Google Benchmark.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
