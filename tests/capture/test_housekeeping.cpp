// Housekeeping: the files of a recording go once its ".inf" link is the last
// name of the inode; everything else in the plug-in folder stays.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "capture/event_writer.h"
#include "capture/housekeeping.h"
#include "config/settings.h"
#include "sim/disk.h"
#include "support/dirstack.h"
#include "tests/capture/capture_fixture.h"

namespace {

class HousekeepingTest : public CaptureTest {
 protected:
  void SetUp() override {
    CaptureTest::SetUp();
    ASSERT_TRUE(startPlugin());
    mValLogging = 3;
  }

  struct Followed {
    int inode;
    std::string inf;
  };
  // A recording's ".inf" with the plug-in's link and the files asked for.
  Followed follow(const std::string& name, bool evlg, bool flag) {
    const std::string inf = "/mnt/hd/DataFiles/" + name + ".inf";
    EXPECT_TRUE(sim::writeDiskFile(inf, "inf"));
    const int inode = infInode(name);
    EXPECT_EQ(sys().link(inf.c_str(), pluginFile(inode, ".INF").c_str()), 0);
    if (evlg) {
      EXPECT_TRUE(sim::writeDiskFile(pluginFile(inode, ".EVLG"), "records"));
    }
    if (flag) {
      EXPECT_TRUE(sim::writeDiskFile(pluginFile(inode, ".ARCH"), ""));
    }
    return {inode, inf};
  }
  // The user deletes the recording: the firmware removes its ".inf".
  static void deleteRecording(const Followed& f) { ASSERT_EQ(sys().unlink(f.inf.c_str()), 0); }
};

TEST_F(HousekeepingTest, RemovesTheFilesOfDeletedRecordingsOnly) {
  const Followed kept = follow("Kept.rec", true, true);
  const Followed gone = follow("Gone.rec", true, true);
  const Followed noRecords = follow("NoRecords.rec", false, false);
  const Followed noFlag = follow("NoFlag.rec", true, false);
  deleteRecording(gone);
  deleteRecording(noRecords);
  deleteRecording(noFlag);
  // Other entries of the folder: records without a link, a folder named
  // like a link.
  ASSERT_TRUE(sim::writeDiskFile(pluginFile(9999, ".EVLG"), "records"));
  ASSERT_TRUE(std::filesystem::create_directory(sim::hostPath(pluginFile(8888, ".INF"))));

  EXPECT_EQ(Housekeeping(), 0);

  for (const char* extension : {".INF", ".EVLG", ".ARCH"}) {
    SCOPED_TRACE(extension);
    EXPECT_TRUE(exists(pluginFile(kept.inode, extension)));
    EXPECT_FALSE(exists(pluginFile(gone.inode, extension)));
    EXPECT_FALSE(exists(pluginFile(noRecords.inode, extension)));
    EXPECT_FALSE(exists(pluginFile(noFlag.inode, extension)));
  }
  EXPECT_EQ(linkCount(kept.inf), 2u);
  EXPECT_TRUE(exists(pluginFile(9999, ".EVLG")));
  EXPECT_TRUE(exists(pluginFile(8888, ".INF")));
  EXPECT_TRUE(exists("/mnt/hd/ProgramFiles/Settings/Evlogue/Logs/Evlogue.log"));

  const std::string text = log();
  EXPECT_NE(text.find("  Count of .INF files in dir = 5."), std::string::npos);
  EXPECT_NE(text.find("  File to be deleted='" + pluginFile(gone.inode, ".INF") + "'."),
            std::string::npos);
  EXPECT_NE(text.find("  Deleting file='" + pluginFile(gone.inode, ".ARCH").substr(38) + "'."),
            std::string::npos);
  EXPECT_NE(text.find("  Total files cleaned up = 3."), std::string::npos);
  EXPECT_EQ(logCount("  Deleting file="), 3 + 1 + 2) << "only files that exist are deleted";

  char dir[kDirEntrySize];
  HDD_TAP_GetCurrentDir(dir);
  EXPECT_STREQ(dir, kPluginFolder);
}

// Names of inodes 2^31 and above take eleven characters; the other files are
// named from the link's inode, never from its first ten characters.
TEST_F(HousekeepingTest, NamesTheFilesOfALinkFromItsInode) {
  const std::string folder = std::string(kPluginFolderLinux) + "/";
  for (const char* name : {"-2147483648.INF", "-2147483648.EVLG", "-2147483648.ARCH"})
    ASSERT_TRUE(sim::writeDiskFile(folder + name, "x"));
  // The records of inode -214748364, which still exists.
  ASSERT_TRUE(sim::writeDiskFile(folder + "-214748364.EVLG", "other"));
  // A file of the folder that the writer did not name.
  ASSERT_TRUE(sim::writeDiskFile(folder + "Notes.INF", "mine"));

  EXPECT_EQ(Housekeeping(), 0);
  for (const char* name : {"-2147483648.INF", "-2147483648.EVLG", "-2147483648.ARCH"})
    EXPECT_FALSE(exists(folder + name)) << name;
  EXPECT_TRUE(exists(folder + "-214748364.EVLG"));
  EXPECT_TRUE(exists(folder + "Notes.INF"));
  EXPECT_EQ(logCount("  Total files cleaned up = 1."), 1);
}

// A firmware whose TAP_Hdd_FindNext answers 0 for an entry it did give:
// every entry the first call counted is looked at.
TEST_F(HousekeepingTest, LooksAtAsManyEntriesAsTheFirstCallCounted) {
  const Followed first = follow("First.rec", true, false);
  const Followed second = follow("Second.rec", true, false);
  const Followed third = follow("Third.rec", true, false);
  for (const Followed* f : {&first, &second, &third}) deleteRecording(*f);
  receiver().settings.findNextAnswer = 0;
  EXPECT_EQ(Housekeeping(), 0);
  for (const Followed* f : {&first, &second, &third}) {
    EXPECT_FALSE(exists(pluginFile(f->inode, ".INF")));
    EXPECT_FALSE(exists(pluginFile(f->inode, ".EVLG")));
  }
  EXPECT_EQ(logCount("  Total files cleaned up = 3."), 1);
}

TEST_F(HousekeepingTest, StopsQuietlyWithoutThePluginFolder) {
  const Followed gone = follow("Gone.rec", true, false);
  deleteRecording(gone);
  // The folder is taken away with all it holds.
  std::filesystem::remove_all(sim::hostPath(kPluginFolderLinux));
  mValLogging = 0;
  EXPECT_EQ(Housekeeping(), 0);
  EXPECT_FALSE(std::filesystem::exists(sim::hostPath(kPluginFolderLinux)));
  char dir[kDirEntrySize];
  HDD_TAP_GetCurrentDir(dir);
  EXPECT_STREQ(dir, "/ProgramFiles/Settings") << "the walk stops before the missing folder";
}

TEST_F(HousekeepingTest, RunsFromTheScheduler30000TicksAfterTheStart) {
  const Followed gone = follow("Gone.rec", true, false);
  deleteRecording(gone);
  advance(29990);
  EXPECT_TRUE(exists(pluginFile(gone.inode, ".INF")));
  advance(20);
  EXPECT_FALSE(exists(pluginFile(gone.inode, ".INF")));
  EXPECT_FALSE(exists(pluginFile(gone.inode, ".EVLG")));
}

}  // namespace
