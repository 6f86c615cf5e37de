// The fixed cost of one scan of the recording monitor, which runs every 10
// seconds to 5 minutes on the receiver: four recorder slots recording, each
// service with a current EPG event, every recording already followed, and
// nothing new to write. The clock stands still, so no forced record falls due.
//
//   bench_list_recordings                 Google Benchmark (time per scan)
//   bench_list_recordings --scans=N       N scans in evlogueBenchScans, for
//                                         bench/callgrind_list_recordings.sh
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "capture/recording_monitor.h"
#include "platform/syslib.h"
#include "platform/tap_api.h"
#include "sim/channels.h"
#include "sim/epg.h"
#include "sim/plugin.h"
#include "sim/receiver.h"
#include "sim/recorder.h"
#include "sim/setup.h"
#include "spine/tap_entry.h"

namespace {

constexpr int kSlots = 4;

void die(const std::string& message) {
  std::fprintf(stderr, "bench_list_recordings: %s\n", message.c_str());
  std::exit(1);
}

// 20:00 local (one hour ahead of UTC): four channels, each in the middle of a
// two-hour programme, each recorded by one slot on its own tuner.
void prepare() {
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  std::string error;
  sim::receiver().settings.systemType = 5;
  if (!sim::prepareReceiver(std::string(EVLOGUE_BENCH_OUT) + "/list_recordings", &error))
    die(error);
  sim::attachLinkedPlugin(reinterpret_cast<void*>(&TAP_Main),
                          reinterpret_cast<void*>(&TAP_EventHandler), &evlSysLib);
  const int mjd = sim::mjdFromDate(2026, 12, 12);
  sim::setLocalTime(static_cast<std::int64_t>(mjd) * 86400 + 20 * 3600);
  sim::addSatellite(sim::SimSatellite{"Astra", 192});
  for (int i = 0; i < kSlots; i++) {
    const word sid = static_cast<word>(28106 + i);
    const int number = sim::addChannel(
        sim::kSvcTv, sim::SimChannel{"Kanal " + std::to_string(i + 1), i + 1, 0, 1, 1101, sid});
    sim::EpgEvent event;
    event.networkId = 1;
    event.tsId = 1101;
    event.serviceId = sid;
    event.startUtc = static_cast<dword>(mjd) << 16 | 18 << 8;  // 19:00 local
    event.durationMinutes = 120;
    event.name = "Programm " + std::to_string(i + 1);
    event.description = "Beschreibung";
    event.text = std::string(600, 'x') + '\0' + std::string(400, 'y');
    if (sim::epgAddEvent(event, &error) == nullptr) die(error);
    sim::RecordingRequest request;
    request.slot = i;
    request.svcNum = number;
    request.tuner = i;
    request.name = "Aufnahme" + std::to_string(i + 1);
    if (!sim::startRecording(request, nullptr, &error)) die(error);
  }
  sim::writeFirmwareDat();
  if (!sim::startPlugin()) die("the plug-in did not start");
  // The first scan (10 ticks after the start) takes the four recordings on.
  sim::receiver().tick += 100;
  sim::deliverEvent(EVT_IDLE, 0, 0);
  for (int slot = 0; slot < kSlots; slot++)
    if (savedInode[slot] == 0 || savedEventCount[slot] != 1)
      die("slot " + std::to_string(slot) + " is not followed");
}

// Fails the run when a scan wrote anything: the cost measured is the one
// without changes.
void checkNothingWritten(benchmark::State* state) {
  for (int slot = 0; slot < kSlots; slot++) {
    if (savedEventCount[slot] == 1) continue;
    if (state != nullptr) state->SkipWithError("a scan wrote a record");
    if (state == nullptr) die("a scan wrote a record");
    return;
  }
}

void BM_ListRecordingsNoChange(benchmark::State& state) {
  prepare();
  for (auto _ : state) benchmark::DoNotOptimize(listRecordings());
  checkNothingWritten(&state);
}
BENCHMARK(BM_ListRecordingsNoChange);

}  // namespace

// The scans that callgrind counts (--toggle-collect=evlogueBenchScans).
extern "C" __attribute__((noinline)) void evlogueBenchScans(int scans) {
  for (int i = 0; i < scans; i++) benchmark::DoNotOptimize(listRecordings());
}

int main(int argc, char** argv) {
  if (argc == 2 && std::strncmp(argv[1], "--scans=", 8) == 0) {
    const int scans = std::atoi(argv[1] + 8);
    if (scans <= 0) die("--scans=N needs N > 0");
    prepare();
    evlogueBenchScans(scans);
    checkNothingWritten(nullptr);
    std::printf("%d scans of four recording slots, nothing written\n", scans);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
