// Loading the records of a played recording with 1,000 records (8.9 MB):
// the first load after an append, which runs the duplicate pass and writes
// the flags back, and a load of an already processed file, each compared with
// simply reading the whole file once.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "capture/event_record.h"
#include "platform/syslib.h"
#include "playback/loader.h"
#include "sim/disk.h"
#include "sim/inf_file.h"
#include "sim/player.h"
#include "sim/plugin.h"
#include "sim/receiver.h"
#include "sim/setup.h"
#include "spine/tap_entry.h"
#include "support/time.h"

namespace {

// Two records per programme, so 500 programmes of 10 minutes each.
constexpr int kRecords = 1000;
constexpr int kMinutesPerProgramme = 10;
constexpr char kMedia[] = "/mnt/hd/DataFiles/Marathon.rec";

// Host path of the EVLG file, set by prepare and used for the raw accesses in markUnprocessed and
// BM_ReadFileOnce.
std::string evlgHostPath;

void die(const std::string& message) {
  std::fprintf(stderr, "bench_evlg_load: %s\n", message.c_str());
  std::exit(1);
}

// A recording of 500 ten-minute programmes, each recorded twice (when it
// began and by a forced record), and its unprocessed EVLG file.
void prepare() {
  std::string error;
  if (!sim::prepareReceiver(EVLOGUE_BENCH_OUT, &error)) die(error);
  sim::attachLinkedPlugin(reinterpret_cast<void*>(&TAP_Main),
                          reinterpret_cast<void*>(&TAP_EventHandler), &evlSysLib);
  sim::writeFirmwareDat();
  if (!sim::startPlugin()) die("the plug-in did not start");

  // 1000 / 2 * 10 = 5000 minutes; at one block a second that gives 300,000 blocks.
  const int minutes = kRecords / 2 * kMinutesPerProgramme;
  const dword start = makeDwordTime(61021, 20, 0);
  const std::uint64_t blocks = static_cast<std::uint64_t>(minutes) * 60;  // one a second
  if (!sim::writeDiskFile(kMedia, "") ||
      ::truncate(sim::hostPath(kMedia).c_str(), static_cast<off_t>(blocks * 9028)) != 0)
    die("cannot make the media file");
  sim::InfHeader header;
  header.startTime = start;
  header.recordedSeconds = static_cast<dword>(minutes) * 60;
  header.channelName = "Das Erste";
  const std::string inf = std::string(kMedia) + ".inf";
  if (!sim::writeDiskFile(inf, sim::infHeaderImage(header))) die("cannot write the .inf");

  std::vector<EventRecord> records(kRecords);
  for (int i = 0; i < kRecords; i++) {
    EventRecord& r = records[i];
    evlgInitRecord(&r);
    // Records 2k and 2k+1 share a programme number, event id and times, which gives the duplicate
    // pass one pair to handle per programme.
    const int programme = i / 2;
    r.sequence = static_cast<dword>(i + 1);
    r.eventid = static_cast<word>(programme + 1);
    r.starttime = AddTime(start, programme * kMinutesPerProgramme);
    r.endtime = AddTime(r.starttime, kMinutesPerProgramme);
    // Blocks and seconds grow by 300 per record, so record 999 sits at 299,700, inside the 300,000
    // blocks.
    r.blocks = static_cast<dword>(i * 300);
    r.recordedsec = static_cast<dword>(i * 300);
    std::snprintf(r.chname, sizeof r.chname, "Das Erste");
    std::snprintf(r.name, sizeof r.name, "Programme %d", programme);
    std::snprintf(r.description, sizeof r.description, "Part %d of the long night", programme);
    // 2000 characters of text per record, shifted by programme so that the texts differ between
    // programmes.
    for (int c = 0; c < 2000; c++) r.text[c] = static_cast<char>('a' + (c + programme) % 26);
  }
  char evlg[80];
  // The EVLG file is named after the inode of the recording's `.inf`, written as ten digits.
  std::snprintf(evlg, sizeof evlg, "/mnt/hd/ProgramFiles/Settings/Evlogue/%010llu.EVLG",
                static_cast<unsigned long long>(sim::inodeOf(sim::hostPath(inf))));
  if (!sim::writeDiskFile(evlg, std::string(reinterpret_cast<const char*>(records.data()),
                                            records.size() * sizeof(EventRecord))))
    die("cannot write the EVLG file");
  evlgHostPath = sim::hostPath(evlg);

  // Playback paused halfway, at block 150,000, so that checkPlayback finds a recording being
  // played.
  if (!sim::playerStart(kMedia, &error) ||
      !sim::playerJump(static_cast<dword>(blocks / 2), &error) || !sim::playerPause(&error))
    die(error);
}

// What an append does to the file: its last record's chain index back to -1.
void markUnprocessed() {
  const int fd = ::open(evlgHostPath.c_str(), O_WRONLY);
  // -1 marks the file as not yet processed, so the next load runs the duplicate pass again.
  const sdword unprocessed = -1;
  // Record 999 starts at 999 * kEvlgRecordSize, and its chain index lies 60 bytes into the record.
  const off_t at = static_cast<off_t>(kRecords - 1) * kEvlgRecordSize + 60;
  if (fd < 0 || ::pwrite(fd, &unprocessed, sizeof unprocessed, at) != sizeof unprocessed)
    die("cannot mark the file unprocessed");
  ::close(fd);
}

void loadOnce() {
  // checkPlayback must return 1 with all 1000 records loaded; anything else ends the run rather
  // than timing a failed load.
  if (checkPlayback() != 1 || gEvlgMemRecs != kRecords) die("the load failed");
  // Released after every load, so that each iteration loads from scratch.
  releaseEvlgRecords();
}

void BM_FirstLoadWithDuplicatePass(benchmark::State& state) {
  for (auto _ : state) {
    // Resetting the flag stays outside the timing, so only the load, with its duplicate pass and
    // write-back, is measured.
    state.PauseTiming();
    markUnprocessed();
    state.ResumeTiming();
    loadOnce();
  }
  // Every benchmark counts the whole file, kRecords * kEvlgRecordSize bytes per iteration, so the
  // three rates compare directly.
  state.SetBytesProcessed(state.iterations() * kRecords * kEvlgRecordSize);
}

void BM_LoadOfProcessedFile(benchmark::State& state) {
  // One untimed load processes the file, so each timed load finds it already processed.
  loadOnce();  // processed from here on
  for (auto _ : state) loadOnce();
  state.SetBytesProcessed(state.iterations() * kRecords * kEvlgRecordSize);
}

void BM_ReadFileOnce(benchmark::State& state) {
  std::vector<char> buffer(static_cast<std::size_t>(kRecords) * kEvlgRecordSize);
  for (auto _ : state) {
    const int fd = ::open(evlgHostPath.c_str(), O_RDONLY);
    std::size_t got = 0;
    // read may return fewer bytes than asked for; the loop continues until the buffer is full or
    // read returns 0 or an error.
    while (got < buffer.size()) {
      const ssize_t n = ::read(fd, buffer.data() + got, buffer.size() - got);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // A short read ends the run rather than timing a partial file.
    if (got != buffer.size()) die("short read");
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(state.iterations() * kRecords * kEvlgRecordSize);
}

// Registered first, the plain read runs first and serves as the baseline for the two loads.
BENCHMARK(BM_ReadFileOnce)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstLoadWithDuplicatePass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadOfProcessedFile)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Preparation runs once, before any benchmark; all three benchmarks share its files and its
  // paused player.
  prepare();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  sim::unloadPlugin();
  return 0;
}
