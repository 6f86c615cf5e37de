// From the Info key to the guide's complete first frame, for a three-hour
// recording of twelve programmes with 8 KB texts: the load (a processed
// file), the layout and every drawing step of the overlay. Also reports the
// plug-in's peak memory from the firmware's pool while the guide is open.
//
//   bench_overlay_open                  Google Benchmark (time per opening)
//   bench_overlay_open --runs=R         R openings in evlogueBenchOpen, for
//                                       bench/callgrind_overlay_open.sh
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "capture/event_record.h"
#include "core/globals.h"
#include "platform/keys.h"
#include "platform/syslib.h"
#include "platform/tap_api.h"
#include "playback/loader.h"
#include "sim/disk.h"
#include "sim/inf_file.h"
#include "sim/player.h"
#include "sim/plugin.h"
#include "sim/plugin_memory.h"
#include "sim/receiver.h"
#include "sim/setup.h"
#include "spine/tap_entry.h"
#include "support/plugin_files.h"
#include "support/time.h"

namespace {

constexpr int kProgrammes = 12;
constexpr int kMinutesPerProgramme = 15;
constexpr char kMedia[] = "/mnt/hd/DataFiles/Long Night.rec";

void die(const std::string& message) {
  std::fprintf(stderr, "bench_overlay_open: %s\n", message.c_str());
  std::exit(1);
}

void prepare() {
  std::string error;
  if (!sim::prepareReceiver(EVLOGUE_BENCH_OUT "/overlay", &error)) die(error);
  sim::attachLinkedPlugin(reinterpret_cast<void*>(&TAP_Main),
                          reinterpret_cast<void*>(&TAP_EventHandler), &evlSysLib);
  sim::writeFirmwareDat();
  if (!sim::startPlugin()) die("the plug-in did not start");

  const int minutes = kProgrammes * kMinutesPerProgramme;
  const dword start = makeDwordTime(61021, 20, 0);
  const std::uint64_t blocks = static_cast<std::uint64_t>(minutes) * 60 * 2;
  if (!sim::writeDiskFile(kMedia, "") ||
      ::truncate(sim::hostPath(kMedia).c_str(), static_cast<off_t>(blocks * 9028)) != 0)
    die("cannot make the media file");
  sim::InfHeader header;
  header.startTime = start;
  header.recordedSeconds = static_cast<dword>(minutes) * 60;
  header.channelName = "Das Erste";
  const std::string inf = std::string(kMedia) + ".inf";
  if (!sim::writeDiskFile(inf, sim::infHeaderImage(header))) die("cannot write the .inf");

  std::vector<EventRecord> records(kProgrammes);
  for (int i = 0; i < kProgrammes; i++) {
    EventRecord& r = records[i];
    evlgInitRecord(&r);
    r.sequence = static_cast<dword>(i + 1);
    r.eventid = static_cast<word>(i + 1);
    r.starttime = AddTime(start, i * kMinutesPerProgramme);
    r.endtime = AddTime(r.starttime, kMinutesPerProgramme);
    r.duration = kMinutesPerProgramme;
    r.recordedsec = static_cast<dword>(i * kMinutesPerProgramme * 60);
    r.blocks = r.recordedsec * 2;
    std::snprintf(r.chname, sizeof r.chname, "Das Erste");
    std::snprintf(r.name, sizeof r.name, "Programme number %d of the long night", i + 1);
    std::snprintf(r.description, sizeof r.description, "Part %d, with a description", i + 1);
    std::string text;
    while (text.size() < sizeof r.text - 1)
      text += "The detective returns to London where a series of puzzling burglaries leads him. ";
    text.resize(sizeof r.text - 1);
    std::memcpy(r.text, text.c_str(), text.size() + 1);
    r.textlength = static_cast<word>(text.size());
  }
  char evlg[kPluginFilePathSize];
  pluginFilePath(evlg, sizeof evlg, sim::inodeOf(sim::hostPath(inf)), ".EVLG");
  if (!sim::writeDiskFile(evlg, std::string(reinterpret_cast<const char*>(records.data()),
                                            records.size() * sizeof(EventRecord))))
    die("cannot write the EVLG file");
  if (!sim::playerStart(kMedia, &error) ||
      !sim::playerJump(static_cast<dword>(blocks / 3), &error) || !sim::playerPause(&error))
    die(error);
}

void closeGuide() {
  TAP_EventHandler(EVT_KEY, RKEY_Exit, 0);
  TAP_EventHandler(EVT_IDLE, 0, 0);  // the close completes at the next event
  if (gDisplayActive != 0) die("the guide did not close");
}

}  // namespace

// One Info press during playback: load, lay out and draw the first frame.
extern "C" __attribute__((noinline)) void evlogueBenchOpen() {
  if (TAP_EventHandler(EVT_KEY, RKEY_Info, 0) != 0 || gDisplayActive != 1)
    die("Info did not open the guide");
}

namespace {

void BM_InfoToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    evlogueBenchOpen();
    state.PauseTiming();
    closeGuide();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_InfoToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  prepare();
  evlogueBenchOpen();  // the first load processes the file; later ones find it processed
  closeGuide();
  for (int i = 1; i < argc; i++) {
    if (std::strncmp(argv[i], "--runs=", 7) == 0) {
      const int runs = std::atoi(argv[i] + 7);
      sim::resetPluginMemoryPeak();
      const std::size_t before = sim::pluginMemory().liveBytes;
      for (int run = 0; run < runs; run++) {
        evlogueBenchOpen();
        closeGuide();
      }
      std::printf("peak plug-in memory while the guide is open: %zu bytes (%zu held before)\n",
                  sim::pluginMemory().peakBytes - before, before);
      return 0;
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
