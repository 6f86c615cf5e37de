// restartReceiver, the switch-on between two fuzz inputs: what one input left
// must not reach the next, and the next must see the disk, numbers and
// settings a freshly prepared receiver has.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "platform/syslib.h"
#include "platform/tap_api.h"
#include "sim/arena.h"
#include "sim/disk.h"
#include "sim/faults.h"
#include "sim/plugin_memory.h"
#include "sim/scenario.h"
#include "sim/setup.h"
#include "tests/testlib/receiver_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr char kFonts[] = "/mnt/hd/ProgramFiles/Settings/Fonts";

std::size_t fontCount() {
  std::size_t n = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(sim::hostPath(kFonts), ec))
    n += entry.path().extension() == ".ufnt" ? 1 : 0;
  return n;
}

// What the process's descriptor `fd` is open on; empty when it is closed.
std::string openTarget(int fd) {
  std::error_code ec;
  return fs::read_symlink("/proc/self/fd/" + std::to_string(fd), ec).string();
}

using RestartReceiverTest = ReceiverTest;

TEST_F(RestartReceiverTest, TheNextRunSeesAFreshReceiver) {
  const std::string outDir = receiver().outDir;
  const std::size_t fonts = fontCount();
  const std::string aFont = (*fs::directory_iterator(sim::hostPath(kFonts))).path().string();
  ASSERT_GT(fonts, 0u);
  // What a fresh receiver gives the first file new to its disk.
  ASSERT_TRUE(sim::writeDiskFile("/mnt/hd/DataFiles/First.rec", ""));
  const std::uint64_t firstInode = sim::inodeOf(sim::hostPath("/mnt/hd/DataFiles/First.rec"));

  // An input that leaves things behind: files, a changed font, a stray file
  // among the fonts, memory, an open file, counts, settings and the clock.
  ASSERT_TRUE(sim::writeDiskFile("/mnt/hd/DataFiles/Film.rec", "x"));
  ASSERT_TRUE(sim::writeDiskFile("/mnt/hd/ProgramFiles/Settings/Evlogue/Evlogue.ini", "a=1"));
  ASSERT_TRUE(sim::writeDiskFile("/mnt/hd/Top.txt", "x"));
  ASSERT_TRUE(sim::writeDiskFile(std::string(kFonts) + "/stray.ufnt", "x"));
  fs::resize_file(aFont, 3);
  ASSERT_NE(TAP_MemAlloc(100), nullptr);
  const int held = sys().open("/mnt/hd/DataFiles/Film.rec", 0, 0);
  ASSERT_GE(held, 0);
  receiver().settings.recSlots = 2;
  receiver().tick = 5000;
  ASSERT_GT(sim::sysCallCount(sim::SysCall::Open), 0);

  std::string error;
  ASSERT_TRUE(sim::restartReceiver(&error)) << error;

  EXPECT_EQ(receiver().outDir, outDir);
  EXPECT_EQ(receiver().diskDir, outDir + "/disk");
  for (const char* gone : {"/mnt/hd/DataFiles/Film.rec", "/mnt/hd/DataFiles/First.rec",
                           "/mnt/hd/ProgramFiles/Settings/Evlogue/Evlogue.ini", "/mnt/hd/Top.txt"})
    EXPECT_FALSE(fs::exists(sim::hostPath(gone))) << gone;
  for (const char* kept : {"/mnt/hd/DataFiles", "/mnt/hd/ProgramFiles/Settings/Evlogue"})
    EXPECT_TRUE(fs::is_directory(sim::hostPath(kept))) << kept;
  EXPECT_EQ(fontCount(), fonts);
  EXPECT_FALSE(fs::exists(sim::hostPath(std::string(kFonts) + "/stray.ufnt")));
  EXPECT_GT(fs::file_size(aFont), 3u);
  EXPECT_EQ(sim::pluginMemory().liveBlocks, 0u);
  // The file the input left open is closed, not only forgotten: a process that
  // restarts its receiver for every input would otherwise run out of files.
  EXPECT_EQ(openTarget(held).find("Film.rec"), std::string::npos) << openTarget(held);
  // The arena holds what switch-on puts there, whatever the run before took.
  const std::size_t arenaAtSwitchOn = sim::arenaUsed();
  ASSERT_NE(TAP_MemAlloc(5000), nullptr);
  ASSERT_TRUE(sim::restartReceiver(&error)) << error;
  EXPECT_EQ(sim::arenaUsed(), arenaAtSwitchOn);
  EXPECT_EQ(sim::openPluginFiles(), 0u);
  EXPECT_EQ(sim::sysCallCount(sim::SysCall::Open), 0);
  EXPECT_EQ(receiver().settings.recSlots, sim::ReceiverSettings{}.recSlots);
  EXPECT_EQ(receiver().tick, 0u);

  // Inode numbers start again as on a fresh disk.
  ASSERT_TRUE(sim::writeDiskFile("/mnt/hd/DataFiles/Second.rec", ""));
  EXPECT_EQ(sim::inodeOf(sim::hostPath("/mnt/hd/DataFiles/Second.rec")), firstInode);
}

TEST_F(RestartReceiverTest, ScenariosInOneFolderEachBeginWithItEmptied) {
  // What a scenario leaves beside the disk: a sample, a screenshot, a removable disk.
  const std::string out = receiver().outDir;
  const std::string text =
      "sample rows.csv\n"
      "expect no-file /mnt/sdb1/Film.rec\n";
  sim::ScenarioOptions options{out, ""};
  options.reuseReceiver = true;
  std::ostringstream err;
  ASSERT_EQ(sim::runScenario(text, "a.scn", options, err), sim::kScenarioPassed) << err.str();
  ASSERT_TRUE(sim::writeDiskFile("/mnt/sdb1/Film.rec", "x"));
  std::ofstream(out + "/screenshots/01-guide.png") << "x";
  ASSERT_TRUE(sim::writeDiskFile("/mnt/hd/DataFiles/Film.rec", "x"));

  ASSERT_EQ(sim::runScenario(text, "b.scn", options, err), sim::kScenarioPassed) << err.str();
  EXPECT_EQ(receiver().outDir, out);
  std::ifstream rows(out + "/rows.csv");
  const std::string all((std::istreambuf_iterator<char>(rows)), std::istreambuf_iterator<char>());
  EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 2) << all;  // the header and one row
  EXPECT_TRUE(fs::is_directory(out + "/screenshots"));
  EXPECT_TRUE(fs::is_empty(out + "/screenshots"));
  EXPECT_FALSE(fs::exists(sim::hostPath("/mnt/hd/DataFiles/Film.rec")));
  EXPECT_TRUE(fs::exists(out + "/" + sim::kOutputMarker));
  EXPECT_GT(fontCount(), 0u);
}

TEST_F(RestartReceiverTest, AFreshReceiverIsTakenAsItIs) {
  // A program that restarts the receiver after each run says so; the next
  // run then starts on the disk as it finds it.
  const std::string out = receiver().outDir;
  ASSERT_TRUE(sim::writeDiskFile("/mnt/hd/DataFiles/Film.rec", "x"));
  sim::ScenarioOptions options{out, ""};
  options.reuseReceiver = true;
  options.receiverFresh = true;
  std::ostringstream err;
  EXPECT_EQ(sim::runScenario("expect file /mnt/hd/DataFiles/Film.rec\n", "a.scn", options, err),
            sim::kScenarioPassed)
      << err.str();
  options.receiverFresh = false;
  EXPECT_EQ(sim::runScenario("expect no-file /mnt/hd/DataFiles/Film.rec\n", "b.scn", options, err),
            sim::kScenarioPassed)
      << err.str();
}

TEST(RestartReceiver, RefusesWithoutAPreparedReceiver) {
  const sim::Receiver saved = sim::receiver();
  sim::receiver().diskDir.clear();
  std::string error;
  EXPECT_FALSE(sim::restartReceiver(&error));
  EXPECT_NE(error.find("prepareReceiver"), std::string::npos);
  sim::receiver() = saved;
}

}  // namespace
