// The switch-on between two fuzz inputs: restarting the simulated receiver
// and resetting the plug-in's state, on an untouched disk and on one where the
// input left a few files behind. Every input of a fuzz target that drives the
// receiver pays this once.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/syslib.h"
#include "sim/disk.h"
#include "sim/plugin.h"
#include "sim/setup.h"
#include "spine/plugin_reset.h"
#include "spine/tap_entry.h"

namespace {

void die(const std::string& message) {
  std::fprintf(stderr, "bench_restart: %s\n", message.c_str());
  std::exit(1);
}

void restart() {
  std::string error;
  if (!sim::restartReceiver(&error)) die(error);
  sim::attachLinkedPlugin(reinterpret_cast<void*>(&TAP_Main),
                          reinterpret_cast<void*>(&TAP_EventHandler), &evlSysLib);
  resetPlugin();
}

void prepare() {
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  std::string error;
  if (!sim::prepareReceiver(std::string(EVLOGUE_BENCH_OUT) + "/restart", &error)) die(error);
}

void BM_RestartUntouchedDisk(benchmark::State& state) {
  prepare();
  for (auto _ : state) restart();
}
BENCHMARK(BM_RestartUntouchedDisk)->Unit(benchmark::kMicrosecond);

void BM_RestartAfterThreeFiles(benchmark::State& state) {
  prepare();
  for (auto _ : state) {
    state.PauseTiming();
    sim::writeDiskFile("/mnt/hd/DataFiles/News.rec", "x");
    sim::writeDiskFile("/mnt/hd/DataFiles/News.rec.inf", "x");
    sim::writeDiskFile("/mnt/hd/ProgramFiles/Settings/Evlogue/Evlogue.ini", "x");
    state.ResumeTiming();
    restart();
  }
}
BENCHMARK(BM_RestartAfterThreeFiles)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
