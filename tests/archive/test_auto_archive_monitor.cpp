// Automatic archive preparation where a recording ends: at a stop and when the
// slot turns to another recording between two scans (one preparation each),
// only with "AutoArchive" on, and never while the overlay is up.
#include <gtest/gtest.h>

#include <string>

#include "core/globals.h"
#include "tests/archive/inf_block_reader.h"
#include "tests/capture/capture_fixture.h"

namespace {

class AutoArchiveMonitorTest : public CaptureTest {
 protected:
  // Counts overlapping matches, restarting one byte past each hit.
  int logCount(const std::string& text) {
    const std::string content = log();
    int n = 0;
    for (auto at = content.find(text); at != std::string::npos; at = content.find(text, at + 1))
      n++;
    return n;
  }
  // The "EVLGARCHIVE" payload of a recording's `.inf` ("" when it has none).
  std::string archiveOf(const std::string& mediaName) {
    // Returns the first EVLGARCHIVE block it meets; unlike the preparation test's helper, it does
    // not check that the chain is clean.
    bool clean = false;
    for (const auto& b :
         infreader::blocks(diskFile("/mnt/hd/DataFiles/" + mediaName + ".inf"), &clean))
      if (b.name == "EVLGARCHIVE") return b.payload;
    return "";
  }
  void putSettings(const std::string& ini) {
    // The ini the plug-in reads at start, so each change needs the restart that follows it.
    ASSERT_TRUE(sim::writeDiskFile("/mnt/hd/ProgramFiles/Settings/Evlogue/Evlogue.ini", ini));
  }
};

TEST_F(AutoArchiveMonitorTest, AStoppedRecordingIsArchivedOnceAndLosesItsFlag) {
  struct Case {
    const char* settings;
    bool on;  // AutoArchive
    bool overlay;
    bool archived;
  } cases[] = {{"AutoArchive=1\r\nLoggingLevel=2\r\n", true, false, true},
               {"AutoArchive=1\r\nLoggingLevel=2\r\n", true, true, false},
               {"AutoArchive=0\r\nLoggingLevel=2\r\n", false, false, false}};
  addEvent(event(-10, 240, "Film"));
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.settings) + (c.overlay ? " with the overlay up" : ""));
    putSettings(c.settings);
    // A restart per case loads that case's settings; each case records its own Film0, Film1 or
    // Film2, so blocks from an earlier case don't show.
    resetPlugin();
    ASSERT_TRUE(startPlugin());
    const std::string film = record(0, 0, "Film" + std::to_string(n));
    // Times 3, 13 and 23 for the three cases, then 4, 14 and 24 for the scan after the stop.
    advanceTo(10 * n + 3);
    const int inode = infInode(film);
    ASSERT_EQ(recordsOf(film).size(), 2u);
    const int onStop = logCount("Activating auto 'Prepare for Archive' on stop, slot 0.");
    const int success = logCount("Auto 'Prepare for Archive' request success.");
    // The overlay is up only for the scan that sees the stop, then taken down.
    gDisplayActive = c.overlay ? 1 : 0;
    stop(0);
    advanceTo(10 * n + 4);
    gDisplayActive = 0;

    const std::string payload = archiveOf(film);
    if (c.archived) {
      EXPECT_TRUE(payload == diskFile(pluginFile(inode, ".EVLG")));
      EXPECT_EQ(logCount("Auto 'Prepare for Archive' request success."), success + 1);
    } else {
      EXPECT_EQ(payload, "");
      EXPECT_EQ(logCount("Auto 'Prepare for Archive' request success."), success);
    }
    EXPECT_EQ(logCount("Activating auto 'Prepare for Archive' on stop, slot 0."),
              onStop + (c.on ? 1 : 0));
    EXPECT_EQ(exists(pluginFile(inode, ".ARCH")), !c.archived && c.overlay)
        << "kept only for a refused preparation (no flag without AutoArchive)";
    // A stop with nothing new recorded in the slot never counts as an inode change.
    EXPECT_EQ(logCount("on inode change"), 0);
    n++;
  }
}

TEST_F(AutoArchiveMonitorTest, AnotherRecordingInTheSlotArchivesTheFirstOnce) {
  putSettings("AutoArchive=1\r\nLoggingLevel=2\r\n");
  addEvent(event(-10, 90, "Film"));
  addEvent(event(-10, 90, "Zweiter Film", kSid2));
  ASSERT_TRUE(startPlugin());
  const std::string first = record(0, 0, "Erste");
  advanceTo(1);
  const int firstInode = infInode(first);
  ASSERT_EQ(recordsOf(first).size(), 1u);

  // Between two scans the slot stops and records the second channel.
  stop(0);
  // The scan then sees slot 0 holding a new inode, so it logs an inode change, not a stop, and
  // prepares the first recording.
  const std::string second = record(0, 1, "Zweite");
  advanceTo(5);
  EXPECT_EQ(logCount("Activating auto 'Prepare for Archive' on inode change, slot 0."), 1);
  EXPECT_EQ(logCount("on stop"), 0);
  EXPECT_EQ(archiveOf(first).size(), sizeof(EventRecord));
  EXPECT_FALSE(exists(pluginFile(firstInode, ".ARCH")));
  EXPECT_EQ(archiveOf(second), "") << "still recording";
  // The second recording has its flag while it still records; the stop below prepares it and
  // removes the flag.
  EXPECT_TRUE(exists(pluginFile(infInode(second), ".ARCH")));

  stop(0);
  advanceTo(7);
  EXPECT_EQ(logCount("Activating auto 'Prepare for Archive' on stop, slot 0."), 1);
  EXPECT_NE(archiveOf(second), "");
  EXPECT_FALSE(exists(pluginFile(infInode(second), ".ARCH")));
  EXPECT_EQ(logCount("Activating auto 'Prepare for Archive'"), 2) << "once per recording";
}

}  // namespace
