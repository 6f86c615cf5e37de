// Power cuts: the simulator is killed at a call of the system library chosen
// by a seed (a write, which then reaches the disk only in part, a rename, a
// truncate or a link), restarted on the same disk with its inode numbers, and
// run on. Afterwards every EVLG file and archive block validates, at most the
// record being written at the cut is missing, and "Evlogue.ini" is old or new.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "capture/event_record.h"
#include "tests/testlib/sim_process.h"

namespace fs = std::filesystem;

namespace {

const std::string kBin = EVLOGUE_BIN_DIR;
const std::string kSource = std::string(EVLOGUE_SOURCE_DIR) + "/tests/reliability/";
const std::string kOldIni = "LoggingLevel=2\r\nAutoArchive=1\r\n";

long long count(const std::string& text, const std::string& what) {
  long long n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
  return n;
}

const std::string kPluginFolder = "/disk/ProgramFiles/Settings/Evlogue/";

// The EVLG file of the recording whose .inf is `inf` (through the plug-in's link).
std::string evlgOf(const std::string& out, const std::string& inf) {
  struct stat target {};
  if (::stat(inf.c_str(), &target) != 0) return {};
  for (const auto& entry : fs::directory_iterator(out + kPluginFolder)) {
    struct stat s {};
    if (entry.path().extension() == ".INF" && ::stat(entry.path().c_str(), &s) == 0 &&
        s.st_ino == target.st_ino)
      return entry.path().parent_path().string() + "/" + entry.path().stem().string() + ".EVLG";
  }
  return {};
}

struct Clean {
  long long calls[4];
  std::string ini;
};

const char* const kKinds[4] = {"write", "rename", "truncate", "link"};

const Clean& cleanRun(const std::string& base) {
  static Clean clean;
  static bool done = false;
  if (!done) {
    done = true;
    const SimRun run =
        runSimulator("--scenario " + kSource + "power_road.scn --out " + base + "/clean");
    EXPECT_EQ(run.status, 0) << run.output;
    const std::string simLog = readHostFile(base + "/clean/sim.log");
    for (int k = 0; k < 4; k++) clean.calls[k] = simCallsOf(simLog, kKinds[k]);
    clean.ini = readHostFile(base + "/clean" + kPluginFolder + "Evlogue.ini");
  }
  return clean;
}

class PowerCut : public ::testing::TestWithParam<int> {};

TEST_P(PowerCut, TheDiskIsSoundAfterTheCutAndTheRunGoesOn) {
  const int first = GetParam();
  const std::string base = std::string(EVLOGUE_TEST_OUT) + "/power-cut/" + std::to_string(getpid());
  const Clean& clean = cleanRun(base);
  ASSERT_NE(clean.ini, kOldIni) << "the road did not save the settings";
  for (int k = 0; k < 4; k++) ASSERT_GT(clean.calls[k], 0) << kKinds[k];

  // Eight seeds per test; a write is the likeliest place for a cut.
  for (int seed = first; seed < first + 8; seed++) {
    std::mt19937 random(static_cast<unsigned>(seed));
    const int kind = std::uniform_int_distribution<int>(0, 5)(random) % 4 == 0
                         ? 0
                         : std::uniform_int_distribution<int>(0, 3)(random);
    const long long n = std::uniform_int_distribution<long long>(1, clean.calls[kind])(random);
    const int percent = std::uniform_int_distribution<int>(0, 100)(random);
    const std::string cut =
        std::string(kKinds[kind]) + " " + std::to_string(n) + " cut=" + std::to_string(percent);
    SCOPED_TRACE("seed " + std::to_string(seed) + ": " + cut);
    const std::string out = base + "/seed-" + std::to_string(seed);
    std::string road = readHostFile(kSource + "power_road.scn");
    const std::string scenario =
        writeScenarioFile(base, "cut-" + std::to_string(seed), "fault " + cut + "\n" + road);
    const SimRun cutRun = runSimulator("--scenario " + scenario + " --out " + out);
    ASSERT_TRUE(cutRun.status == -1 || cutRun.status == 137)
        << "the power cut did not end the run\n"
        << cutRun.output;
    ASSERT_TRUE(fs::exists(out + "/power-cut.txt"));

    // Records the plug-in had begun to write before the cut, and what is on the disk.
    const std::string film = out + "/disk/DataFiles/Film.rec.inf";
    const long long begun =
        count(readHostFile(out + kPluginFolder + "Logs/Evlogue.log"), "  Sequence = ");
    const std::string evlg = evlgOf(out, film);

    const SimRun resumed =
        runSimulator("--resume --scenario " + kSource + "power_resume.scn --out " + out);
    EXPECT_EQ(resumed.status, 0) << resumed.output;

    std::string output;
    for (const auto& entry : fs::directory_iterator(out + kPluginFolder)) {
      if (entry.path().extension() == ".EVLG") {
        EXPECT_EQ(runCommand(kBin + "/evlg check " + entry.path().string(), &output), 0) << output;
      }
    }
    for (const auto& entry : fs::directory_iterator(out + "/disk/DataFiles")) {
      if (entry.path().extension() != ".inf") continue;
      if (runCommand(kBin + "/evlg check " + entry.path().string(), &output) != 0) {
        EXPECT_NE(output.find("no \"EVLGARCHIVE\" block"), std::string::npos) << output;
      }
    }
    const long long kept = evlg.empty() || !fs::exists(evlg)
                               ? 0
                               : static_cast<long long>(fs::file_size(evlg)) / kEvlgRecordSize;
    EXPECT_GE(kept, begun - 1) << "records lost: " << begun - kept;
    const std::string ini = readHostFile(out + kPluginFolder + "Evlogue.ini");
    EXPECT_TRUE(ini == kOldIni || ini == clean.ini) << ini;
    std::printf("seed %d: cut at %s; %lld records begun, %lld kept\n", seed, cut.c_str(), begun,
                kept);
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, PowerCut, ::testing::Values(1, 9, 17));

}  // namespace
