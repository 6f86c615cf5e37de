// The fault sweep: the typical road (tests/reliability/road.scn) is run once
// cleanly to count the system library's calls of each kind, then once per
// call with that call failing. After every run the disk must still be sound:
// every EVLG file and archive block validates, "Evlogue.ini" holds the old or
// the new settings, the plug-in is still resident, and the failure shows in
// its log.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/testlib/sim_process.h"

namespace fs = std::filesystem;

namespace {

const std::string kBin = EVLOGUE_BIN_DIR;
const std::string kOldIni = "LoggingLevel=3\r\n";

std::string road() {
  return readHostFile(std::string(EVLOGUE_SOURCE_DIR) + "/tests/reliability/road.scn");
}

std::string outBase() {
  return std::string(EVLOGUE_TEST_OUT) + "/fault-sweep/" + std::to_string(getpid());
}

std::set<std::string> lines(const std::string& text) {
  std::set<std::string> result;
  std::istringstream in(text);
  std::string line;
  // The log's time stamp ("2026-12-12 20:00:00 ") is left out: a failure may
  // shift later lines in time.
  while (std::getline(in, line)) result.insert(line.size() > 20 ? line.substr(20) : line);
  return result;
}

// Every log file of the plug-in on the disk, one after the other.
std::string pluginLogs(const std::string& out) {
  std::string text;
  for (const auto& entry : fs::recursive_directory_iterator(out + "/disk"))
    if (entry.path().extension() == ".log") text += readHostFile(entry.path().string());
  return text;
}

// Places where a failed call rightly leaves no line in the log. Anything else
// that fails silently is a finding.
bool knownSilent(const std::string& note) {
  static const struct {
    const char* call;
    const char* target;
    const char* mode;  // nullptr: any
  } kSilent[] = {
      // "No such file" is the usual answer of a test for a file: the link
      // test, the logo cache that is built when missing, and the `.inf` that
      // is looked at for an archive block (a missing one is logged by the
      // loader's next step).
      {"open", ".INF", "enoent"},
      {"open", "/Logos/Logo.cache", "enoent"},
      {"open", ".rec.inf", "enoent"},
      // Its own file, read while looking up a requester's id: a free or
      // unreadable slot is skipped and the answer still arrives.
      {"open", "/Evlogue.tap", nullptr},
  };
  for (const auto& s : kSilent)
    if (note.find(std::string("fault ") + s.call + " #") != std::string::npos &&
        note.find(s.target) != std::string::npos &&
        (s.mode == nullptr || note.find(std::string(" ") + s.mode + " ") != std::string::npos))
      return true;
  return false;
}

struct CleanRun {
  std::string simLog;
  std::string ini;
  std::string logs;
  std::set<std::string> logLines;
};

const CleanRun& cleanRun() {
  static CleanRun clean;
  static bool done = false;
  if (!done) {
    done = true;
    const std::string out = outBase() + "/clean";
    const std::string scenario = writeScenarioFile(outBase(), "road", road());
    const SimRun run = runSimulator("--scenario " + scenario + " --out " + out);
    EXPECT_EQ(run.status, 0) << run.output;
    clean.simLog = readHostFile(out + "/sim.log");
    clean.ini = readHostFile(out + "/disk/ProgramFiles/Settings/Evlogue/Evlogue.ini");
    clean.logs = pluginLogs(out);
    clean.logLines = lines(clean.logs);
  }
  return clean;
}

// What is wrong with the disk of a run that ended with `status`.
std::vector<std::string> diskProblems(const std::string& out, int status, const CleanRun& clean,
                                      const std::string& kind) {
  std::vector<std::string> problems;
  const std::string simLog = readHostFile(out + "/sim.log");
  // Without the firmware description the plug-in cannot run: it says so and
  // ends at start-up, which is the one way a fault may unload it.
  const bool noFirmwareDat = simLog.find("] fault open #") != std::string::npos &&
                             simLog.find("FirmwareTMS.dat\n") != std::string::npos &&
                             pluginLogs(out).find("FirmwareTMS.dat not found") != std::string::npos;
  if (status != 0 && !noFirmwareDat)
    problems.push_back("the run ended with status " + std::to_string(status));
  std::string output;
  const fs::path folder = out + "/disk/ProgramFiles/Settings/Evlogue";
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".EVLG") continue;
    if (runCommand(kBin + "/evlg check " + entry.path().string(), &output) != 0)
      problems.push_back("evlg check: " + output);
  }
  for (const auto& entry : fs::directory_iterator(out + "/disk/DataFiles")) {
    if (entry.path().extension() != ".inf") continue;
    const int result = runCommand(kBin + "/evlg check " + entry.path().string(), &output);
    // A .inf without an archive block is the old state before the first one.
    if (result != 0 && output.find("no \"EVLGARCHIVE\" block") == std::string::npos)
      problems.push_back("evlg check: " + output);
  }
  const std::string ini = readHostFile(folder.string() + "/Evlogue.ini");
  if (ini != kOldIni && ini != clean.ini) problems.push_back("Evlogue.ini is neither old nor new");
  // The failed call must show in the plug-in's log, unless it was the log's own write.
  const std::size_t fired = simLog.find("] fault " + kind + " #");
  if (fired == std::string::npos) {
    problems.push_back("the fault did not fire");
  } else {
    const std::string note = simLog.substr(fired, simLog.find('\n', fired) - fired);
    // A short write is no failure: the plug-in writes the rest.
    const bool shortWrite = note.find(" short ") != std::string::npos;
    bool logged = false;
    for (const std::string& line : lines(pluginLogs(out)))
      if (!clean.logLines.count(line)) logged = true;
    if (!shortWrite && !logged && !knownSilent(note))
      problems.push_back("nothing new in the log after " + note);
  }
  return problems;
}

struct Sweep {
  const char* kind;
  const char* mode;
};

class FaultSweep : public ::testing::TestWithParam<Sweep> {};

TEST_P(FaultSweep, EveryCallOfTheRoadFailsInTurnAndTheDiskStaysSound) {
  const Sweep sweep = GetParam();
  const CleanRun& clean = cleanRun();
  ASSERT_NE(clean.ini, kOldIni) << "the road did not save the settings";
  // The road's requests from outside must still be made, or their sites would
  // drop out of the sweep unnoticed.
  for (const char* line :
       {"Evlogue external archive request success, sending 'ipSendArchiveSuccess'.",
        "External request from TAP [0x50454552], to check for EVLG.",
        "Evlogue external archive request from TMA1 success."})
    ASSERT_NE(clean.logs.find(line), std::string::npos) << "the road's outside requests: " << line;
  const long long calls = simCallsOf(clean.simLog, sweep.kind);
  ASSERT_GT(calls, 0) << "the road makes no " << sweep.kind << " call";
  const std::string out = outBase() + "/" + sweep.kind + "-" + sweep.mode;
  long long tried = 0;
  for (long long n = 1; n <= calls; ++n) {
    const std::string scenario =
        writeScenarioFile(outBase(), std::string(sweep.kind) + "-" + sweep.mode,
                          "fault " + std::string(sweep.kind) + " " + std::to_string(n) + " " +
                              sweep.mode + "\n" + road());
    const SimRun run = runSimulator("--scenario " + scenario + " --out " + out);
    ++tried;
    for (const std::string& problem : diskProblems(out, run.status, clean, sweep.kind))
      ADD_FAILURE() << sweep.kind << " #" << n << " " << sweep.mode << ": " << problem;
  }
  RecordProperty("sites", std::to_string(tried));
  std::printf("%s %s: %lld sites tried\n", sweep.kind, sweep.mode, tried);
}

INSTANTIATE_TEST_SUITE_P(Road, FaultSweep,
                         ::testing::Values(Sweep{"write", "short"}, Sweep{"write", "enospc"},
                                           Sweep{"write", "eio"}, Sweep{"open", "eacces"},
                                           Sweep{"open", "enoent"}, Sweep{"link", "eio"},
                                           Sweep{"rename", "eio"}, Sweep{"truncate", "eio"},
                                           Sweep{"mmap", "enomem"}, Sweep{"msync", "eio"}),
                         [](const auto& info) {
                           return std::string(info.param.kind) + "_" + info.param.mode;
                         });

}  // namespace
