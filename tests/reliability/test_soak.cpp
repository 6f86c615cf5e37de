// The soak: days of a receiver that never rests (tests/reliability/make_soak.sh
// writes the scenario: four slots recording back to back, the EPG changing,
// recordings deleted and moved, the guide, its dialogs and the configuration
// screen opened and closed over a thousand times, requests of another
// plug-in), run through the simulator. Afterwards the plug-in holds nothing,
// and what it holds while it runs is flat: the figures of the last day are no
// higher than those of the first, and the EVLG files stay within what the
// kept recordings and housekeeping allow.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/testlib/sim_process.h"

#ifndef EVLOGUE_SOAK_DAYS
#define EVLOGUE_SOAK_DAYS 7
#endif

namespace {

constexpr long long kCycleTicks = 180000;  // half an hour: one row per cycle
constexpr long long kDayTicks = 8640000;
// Bytes the last day may hold above the first (a margin for blocks that
// grow with a name or a text; none has been needed so far).
constexpr long long kByteMargin = 4096;
// Recordings kept at a cycle's start: slots 0-2 of the last six cycles, slot 3
// of the last six in "/DataFiles" and of the six before in "Archiv".
constexpr long long kKeptRecordings = 6 * 3 + 6 + 6;
// Deleted recordings whose files wait for housekeeping (hourly): two cycles of
// four deletions.
constexpr long long kAwaitingHousekeeping = 2 * 4;

struct Row {
  long long tick, blocks, bytes, peakBytes, files, peakFiles, evlgFiles, infFiles;
};

std::vector<Row> readSeries(const std::string& csv, std::string* header) {
  std::istringstream lines(csv);
  std::getline(lines, *header);
  std::vector<Row> rows;
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line.substr(line.find(',') + 1));  // after the time
    Row r{};
    char comma = 0;
    fields >> r.tick >> comma >> r.blocks >> comma >> r.bytes >> comma >> r.peakBytes >> comma >>
        r.files >> comma >> r.peakFiles >> comma >> r.evlgFiles >> comma >> r.infFiles;
    if (fields) rows.push_back(r);
  }
  return rows;
}

struct Maxima {
  long long blocks = 0, bytes = 0, peakBytes = 0, files = 0, peakFiles = 0;
};

Maxima maximaOf(const std::vector<Row>& rows, long long from, long long to) {
  Maxima m;
  for (const Row& r : rows)
    if (r.tick >= from && r.tick < to) {
      m.blocks = std::max(m.blocks, r.blocks);
      m.bytes = std::max(m.bytes, r.bytes);
      m.peakBytes = std::max(m.peakBytes, r.peakBytes);
      m.files = std::max(m.files, r.files);
      m.peakFiles = std::max(m.peakFiles, r.peakFiles);
    }
  return m;
}

long long count(const std::string& text, const std::string& what) {
  long long n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
  return n;
}

TEST(Soak, DaysOfRecordingLeaveNothingBehindAndStayFlat) {
  const int days = EVLOGUE_SOAK_DAYS;
  const long long cycles = days * 48LL;
  const std::string base = std::string(EVLOGUE_TEST_OUT) + "/soak/" + std::to_string(getpid());
  std::filesystem::create_directories(base);
  std::string output;
  ASSERT_EQ(runCommand("bash " EVLOGUE_SOURCE_DIR "/tests/reliability/make_soak.sh " +
                           std::to_string(days) + " > " + base + "/soak.scn",
                       &output),
            0)
      << output;
  const SimRun run = runSimulator("--scenario " + base + "/soak.scn --out " + base + "/run");
  // Exit 0 covers every step: each guide and screen was shown and closed
  // (expect regions), and after the commander's stop the plug-in held 0
  // blocks, 0 bytes and 0 files (expect memory).
  ASSERT_EQ(run.status, 0) << run.output;

  std::string header;
  const std::vector<Row> rows = readSeries(readHostFile(base + "/run/soak.csv"), &header);
  EXPECT_EQ(header, "time,tick,blocks,bytes,peak_bytes,files,peak_files,evlg_files,inf_files");
  // A row at every cycle's start, one at the end and one after the stop.
  ASSERT_EQ(static_cast<long long>(rows.size()), cycles + 2);
  for (long long i = 0; i <= cycles; i++)
    ASSERT_EQ(rows[i].tick, i * kCycleTicks) << "row " << i << ": the schedule slipped";
  const Row& stopped = rows.back();
  EXPECT_EQ(stopped.blocks, 0);
  EXPECT_EQ(stopped.bytes, 0);
  EXPECT_EQ(stopped.files, 0);

  const std::string simLog = readHostFile(base + "/run/sim.log");
  EXPECT_EQ(count(simLog, "key Info 0x00010014 -> 0x00000000"), (cycles - 1) * 3)
      << "the guide was not opened every time";
  EXPECT_EQ(count(simLog, "record start: slot"), cycles * 4);
  // At logging level 1 only errors are logged; the soak must cause none.
  const std::string pluginLog =
      readHostFile(base + "/run/disk/ProgramFiles/Settings/Evlogue/Logs/Evlogue.log");
  EXPECT_EQ(count(pluginLog, "ERROR"), 0) << pluginLog.substr(0, 4000);

  // Flat: the last day (its closing row included, the row after the stop
  // left out) holds no more than the first (plus the stated margin).
  const std::vector<Row> running(rows.begin(), rows.end() - 1);
  const Maxima first = maximaOf(running, 0, kDayTicks);
  const Maxima last = maximaOf(running, (days - 1) * kDayTicks, days * kDayTicks + 1);
  // The series are counts, not zeros: the plug-in keeps blocks between
  // events, needs far more while the guide is up, and opens files.
  EXPECT_GT(first.blocks, 0);
  EXPECT_GT(first.peakBytes, 10 * first.bytes);
  EXPECT_GT(first.peakFiles, 0);
  EXPECT_LE(last.blocks, first.blocks);
  EXPECT_LE(last.bytes, first.bytes + kByteMargin);
  EXPECT_LE(last.peakBytes, first.peakBytes + kByteMargin);
  EXPECT_LE(last.files, first.files);
  EXPECT_LE(last.peakFiles, first.peakFiles);

  // EVLG files: every kept recording keeps its file, and housekeeping removes
  // those of deleted recordings within its interval. From the sixth hour on
  // (the first deletions) the count stays between the two.
  for (long long i = 12; i <= cycles; i++) {
    SCOPED_TRACE("row " + std::to_string(i));
    EXPECT_GE(rows[i].evlgFiles, kKeptRecordings);
    EXPECT_LE(rows[i].evlgFiles, kKeptRecordings + kAwaitingHousekeeping);
    EXPECT_EQ(rows[i].infFiles, rows[i].evlgFiles);
  }
}

}  // namespace
