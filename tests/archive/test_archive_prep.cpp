// Archive preparation: the copy into the `.inf` (checked with a reader of the
// block layout of its own), the automatic preparation by inode, the flag
// files handled at start-up, and the yellow key's question and outcome.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "archive/archive_prep.h"
#include "archive/message_box.h"
#include "config/settings.h"
#include "core/globals.h"
#include "core/keyhandler.h"
#include "platform/keys.h"
#include "platform/syslib.h"
#include "playback/loader.h"
#include "sim/disk.h"
#include "spine/tap_entry.h"
#include "support/inf_data.h"
#include "support/plugin_files.h"
#include "tests/archive/inf_block_reader.h"
#include "tests/playback/loader_fixture.h"

namespace {

using loadertest::bytesOf;
using loadertest::kDataFiles;
using loadertest::record;

// Builds the inode-named path of a plug-in file with the given extension in a buffer of
// kPluginFilePathSize bytes and returns it as a string.
std::string pluginFile(std::uint64_t inode, const char* extension) {
  char path[kPluginFilePathSize];
  pluginFilePath(path, sizeof path, inode, extension);
  return path;
}

class ArchivePrepTest : public loadertest::LoaderTest {
 protected:
  void SetUp() override {
    LoaderTest::SetUp();
    // Logging level 2, the same level the start-up test writes as LoggingLevel in the ini file;
    // the tests below count lines of this log.
    mValLogging = 2;
  }

  // A finished recording NAME with two records in its EVLG file, linked in
  // the plug-in folder as the writer links it, and its flag file.
  std::uint64_t finished(const std::string& name) {
    const std::uint64_t inode = makeRecording(name, t(0), 60, 6000);
    const std::string inf = std::string(kDataFiles) + name + ".rec.inf";
    // A hard link, so the inode-named .INF in the plug-in folder and the recording's own .inf are
    // one file; a test that wants the file gone has to unlink both names.
    EXPECT_EQ(::link(sim::hostPath(inf).c_str(), sim::hostPath(pluginFile(inode, ".INF")).c_str()),
              0);
    writeEvlg(inode,
              {record(t(0), t(30), 10, 1, 1, "Film"), record(t(30), t(60), 3000, 1800, 2, "News")});
    // The empty .ARCH file is the flag for this inode; the refusals below keep it, while a
    // preparation that runs removes it, even when its copy fails.
    EXPECT_TRUE(sim::writeDiskFile(pluginFile(inode, ".ARCH"), ""));
    return inode;
  }

  std::string inf(const std::string& name) {
    return diskFile(std::string(kDataFiles) + name + ".rec.inf");
  }

  bool exists(const std::string& path) { return ::access(sim::hostPath(path).c_str(), F_OK) == 0; }

  // The payload of the one "EVLGARCHIVE" block, read independently; fails
  // the test unless the chain is clean and holds exactly that block.
  std::string archiveOf(const std::string& name) {
    bool clean = false;
    const auto found = infreader::blocks(inf(name), &clean);
    EXPECT_TRUE(clean);
    EXPECT_EQ(found.size(), 1u);
    if (found.size() != 1 || found[0].name != "EVLGARCHIVE") return "";
    return found[0].payload;
  }

  int logCount(const std::string& text) {
    const std::string content = log();
    int n = 0;
    // Restarts one byte past each hit, so overlapping occurrences are counted too.
    for (auto at = content.find(text); at != std::string::npos; at = content.find(text, at + 1))
      n++;
    return n;
  }
};

// ---- autoArchive ----

TEST_F(ArchivePrepTest, AutoArchiveCopiesTheRecordsAndRemovesTheFlag) {
  const auto inode = finished("Film");
  // The EVLG file as it was before preparation, to check that preparation leaves it in place.
  const std::string evlg = diskFile(loadertest::evlgPath(inode));
  const std::string firmwareData = inf("Film");

  EXPECT_EQ(autoArchive(static_cast<int>(inode)), 0);
  const std::string payload = archiveOf("Film");
  ASSERT_EQ(payload.size(), 2 * sizeof(EventRecord));
  // The records as the file holds them after the load's pass.
  EXPECT_TRUE(payload == diskFile(loadertest::evlgPath(inode)));
  EXPECT_EQ(diskFile(loadertest::evlgPath(inode)).size(), evlg.size()) << "the EVLG file stays";
  // The firmware's bytes at the start of the .inf are kept; the file only gains the block behind
  // them.
  EXPECT_EQ(inf("Film").compare(0, firmwareData.size(), firmwareData), 0);
  EXPECT_FALSE(exists(pluginFile(inode, ".ARCH")));
  // No records stay held in memory once the automatic preparation is done, and it leaves no
  // external command or silent-archive flag set.
  EXPECT_EQ(evlgRecordsHeld(), 0);
  EXPECT_EQ(gExternalCommand, 0);
  EXPECT_EQ(gSilentArchiveFlag, 0);
  EXPECT_EQ(logCount("Auto 'Prepare for Archive' request success."), 1);
}

TEST_F(ArchivePrepTest, AutoArchiveRefusalsKeepTheFlag) {
  // Each case sets up one reason to refuse, then checks the return value, the untouched .inf, the
  // kept flag and exactly one more line of its log message.
  struct Case {
    const char* label;
    int (*prepare)(std::uint64_t inode, const std::string& infPath);  // the inode to ask for
    int result;
    const char* logText;
  } cases[] = {
      {"overlay on screen",
       [](std::uint64_t inode, const std::string&) {
         gDisplayActive = 1;
         return static_cast<int>(inode);
       },
       -1, "Attempt to auto 'Prepare for Archive' when OSD visible."},
      {"configuration screen on screen",
       [](std::uint64_t inode, const std::string&) {
         gConfigActive = 1;
         return static_cast<int>(inode);
       },
       -1, "Attempt to auto 'Prepare for Archive' when OSD visible."},
      {"no inode", [](std::uint64_t, const std::string&) { return 0; }, -2,
       "Attempt to auto 'Prepare for Archive' with no inode provided."},
      {"already archived",
       [](std::uint64_t inode, const std::string& infPath) {
         // Puts a 4-byte EVLGARCHIVE block into the .inf first, so the recording already counts as
         // archived.
         EXPECT_EQ(infData_Set(infPath.c_str(), kEvlgArchiveName, 4, "old!"), 1);
         return static_cast<int>(inode);
       },
       -1, "Auto 'Prepare for Archive', found file already archived."},
      {"no EVLG file",
       [](std::uint64_t inode, const std::string&) {
         EXPECT_EQ(::unlink(sim::hostPath(loadertest::evlgPath(inode)).c_str()), 0);
         return static_cast<int>(inode);
       },
       -1, "Auto 'Prepare for Archive', failed external archive, at checkPlayback."},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A fresh recording per case, Rec1 to Rec5, so a flag or block from an earlier case cannot
    // change the next one.
    const std::string name = "Rec" + std::to_string(++n);
    const auto inode = finished(name);
    const int asked = c.prepare(inode, std::string(kDataFiles) + name + ".rec.inf");
    // Taken after prepare, so the already-archived case's own write is part of the baseline.
    const std::string infBefore = inf(name);
    const int logged = logCount(c.logText);
    EXPECT_EQ(autoArchive(asked), c.result);
    EXPECT_TRUE(inf(name) == infBefore) << "nothing written";
    EXPECT_TRUE(exists(pluginFile(inode, ".ARCH")));
    EXPECT_EQ(evlgRecordsHeld(), 0);
    EXPECT_EQ(logCount(c.logText), logged + 1);
    // Clears the overlay flags the first two cases set; left on, every later case would be refused
    // for the overlay instead of its own reason.
    gDisplayActive = gConfigActive = 0;
  }
}

TEST_F(ArchivePrepTest, CopyToAnInfThatHasGoneFailsAndStillRemovesTheFlag) {
  const auto inode = finished("Film");
  // Sets the globals of an external archive request for this inode, naming the plug-in folder's
  // .INF, so that checkPlayback accepts it and copyEvlgToINF can then run.
  gExternalCommand = 1;
  gExternalInode = static_cast<dword>(inode);
  gSilentArchiveFlag = 1;
  pluginFileName(gExternalFileName, sizeof gExternalFileName, inode, ".INF");
  std::snprintf(gExternalDirectory, sizeof gExternalDirectory, "%s", kPluginFolderLinux);
  ASSERT_EQ(checkPlayback(), 1);
  // Both hard-linked names are removed, so the .inf no longer exists at all when the copy starts.
  ASSERT_EQ(::unlink(sim::hostPath(std::string(kDataFiles) + "Film.rec.inf").c_str()), 0);
  ASSERT_EQ(::unlink(sim::hostPath(pluginFile(inode, ".INF")).c_str()), 0);
  // The copy fails with 0 but still deletes the flag, and does not create a new .inf.
  EXPECT_EQ(copyEvlgToINF(static_cast<int>(inode)), 0);
  EXPECT_FALSE(exists(pluginFile(inode, ".ARCH")));
  EXPECT_FALSE(exists(std::string(kDataFiles) + "Film.rec.inf")) << "never created";
  EXPECT_NE(log().find("Deleting archive flag file."), std::string::npos);
}

// ---- Start-up ----

TEST_F(ArchivePrepTest, FlagFilesLeftAtStartUpAreArchivedOnceEach) {
  const auto film = finished("Film");
  const auto news = finished("News");
  // A name that is no flag of ours is left where it is.
  ASSERT_TRUE(sim::writeDiskFile("/mnt/hd/ProgramFiles/Settings/Evlogue/notes.ARCH", "x"));
  ASSERT_TRUE(sim::writeDiskFile("/mnt/hd/ProgramFiles/Settings/Evlogue/Evlogue.ini",
                                 "LoggingLevel=2\r\n"));
  resetPlugin();
  ASSERT_TRUE(startPlugin());

  EXPECT_EQ(archiveOf("Film").size(), 2 * sizeof(EventRecord));
  EXPECT_EQ(archiveOf("News").size(), 2 * sizeof(EventRecord));
  EXPECT_FALSE(exists(pluginFile(film, ".ARCH")));
  EXPECT_FALSE(exists(pluginFile(news, ".ARCH")));
  EXPECT_TRUE(exists("/mnt/hd/ProgramFiles/Settings/Evlogue/notes.ARCH"));
  EXPECT_EQ(logCount("About to auto-archive inode"), 2);
  EXPECT_EQ(logCount("Auto 'Prepare for Archive' request success."), 2);
  EXPECT_EQ(logCount("Skipping 'notes.ARCH', not an auto-archive flag file name."), 1);
}

// ---- The yellow key ----

class ManualPrepTest : public ArchivePrepTest {
 protected:
  // Every test here starts with Film playing paused, the overlay on screen and the archive key not
  // hidden; overlayLevel_ is the key table level of that overlay, so a box opened on top shows as
  // one level more.
  void SetUp() override {
    ArchivePrepTest::SetUp();
    inode_ = finished("Film");
    playPaused("Film", 100);
    ASSERT_EQ(checkPlayback(), 1);
    ASSERT_EQ(gDisplayActive, 1);
    ASSERT_EQ(gHideArchive, 0);
    overlayLevel_ = keyTable.level;
  }
  void key(dword code) {
    // A press followed by its release, the release marked by KEY_STATE_RELEASE in the top byte of
    // the code.
    event(EVT_KEY, code);
    event(EVT_KEY, (KEY_STATE_RELEASE << 24) | code);
  }
  std::uint64_t inode_ = 0;
  int overlayLevel_ = 0;
};

TEST_F(ManualPrepTest, NoAndExitCloseWithoutCopying) {
  // The question's buttons are Yes then No, with Yes selected at first; one Right or one Left
  // lands on No, and Exit closes from either button.
  const std::vector<std::vector<dword>> roads = {{RKEY_Right, RKEY_Ok},
                                                 {RKEY_Left, RKEY_Ok},
                                                 {RKEY_Exit},
                                                 {RKEY_Right, RKEY_Right, RKEY_Exit}};
  const std::string infBefore = inf("Film");
  for (const auto& road : roads) {
    keypressPrepareArchive(RKEY_F3, 0, 0);
    EXPECT_EQ(keyTable.level, overlayLevel_ + 1);
    for (const dword k : road) key(k);
    EXPECT_EQ(keyTable.level, overlayLevel_);
    EXPECT_TRUE(inf("Film") == infBefore);
    EXPECT_EQ(gHideArchive, 0);
    EXPECT_EQ(gDisplayActive, 1);
  }
}

TEST_F(ManualPrepTest, RightTwiceThenOkCopiesAndHidesTheKey) {
  keypressPrepareArchive(RKEY_F3, 0, 0);
  key(RKEY_Right);
  key(RKEY_Right);
  // Two Rights wrap round the two buttons back to Yes, the first one.
  EXPECT_EQ(gRememberButton, 0);
  key(RKEY_Ok);
  // The outcome's box is up on a level of its own.
  EXPECT_EQ(keyTable.level, overlayLevel_ + 1);
  EXPECT_EQ(archiveOf("Film").size(), 2 * sizeof(EventRecord));
  EXPECT_EQ(gHideArchive, 1);
  EXPECT_FALSE(exists(pluginFile(inode_, ".ARCH")));
  EXPECT_EQ(evlgRecordsHeld(), 1) << "the overlay keeps its records";
  // A second Ok closes the outcome box and returns to the overlay, which stays active.
  key(RKEY_Ok);
  EXPECT_EQ(keyTable.level, overlayLevel_);
  EXPECT_EQ(gDisplayActive, 1);
}

// Records each title, text and button given to the message box, in call order, through the two
// stubs below.
std::vector<std::string> boxCalls;
void boxInitialize(const char* title, const char* text) {
  boxCalls.push_back(std::string(title) + " | " + text);
}
void boxButtonAdd(const char* text) {
  boxCalls.push_back(std::string("button ") + text);
}

TEST_F(ManualPrepTest, TheOutcomeIsShownWithItsOwnText) {
  // Swaps the box's initialize and buttonAdd function pointers for the recording stubs; the end of
  // the test puts back a default-built DialogMessageBox.
  dialogMessageBox.initialize = boxInitialize;
  dialogMessageBox.buttonAdd = boxButtonAdd;
  struct Case {
    bool infGone;
    const char* outcome;
    int hidden;
  } cases[] = {{false, "EvLogue | Archive Preparation Successful!", 1},
               {true, "EvLogue | Archive Preparation Failed!", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outcome);
    boxCalls.clear();
    // Reset each round because the successful first case hides the key.
    gHideArchive = 0;
    if (c.infGone) {
      // Removes the playing recording's .inf, so the second case's copy fails.
      ASSERT_EQ(::unlink(sim::hostPath(gINFfullName).c_str()), 0);
    }
    keypressPrepareArchive(RKEY_F3, 0, 0);
    // Ok alone answers Yes, the button selected at first.
    key(RKEY_Ok);
    EXPECT_EQ(boxCalls,
              (std::vector<std::string>{"Prepare for Archive | Prepare the recording for Archive?",
                                        "button Yes", "button No", c.outcome, "button OK"}));
    EXPECT_EQ(gHideArchive, c.hidden);
    // Exit closes the outcome box, back at the overlay's level for the next case.
    key(RKEY_Exit);
    EXPECT_EQ(keyTable.level, overlayLevel_);
  }
  dialogMessageBox = DialogMessageBox{};
}

}  // namespace
