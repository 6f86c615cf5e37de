// checkPlayback against recordings, EVLG files and archive blocks built on the
// simulated disk, with the simulated player playing them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "config/settings.h"
#include "core/globals.h"
#include "platform/keys.h"
#include "platform/syslib.h"
#include "playback/loader.h"
#include "playback/positions.h"
#include "sim/arena.h"
#include "sim/channels.h"
#include "spine/tap_entry.h"
#include "support/inf_data.h"
#include "tests/playback/loader_fixture.h"

namespace {

using loadertest::bytesOf;
using loadertest::evlgPath;
using loadertest::kDataFiles;
using loadertest::record;

// Each test starts from LoaderTest's SetUp: local time is 22:00 on the fixture's day, and the
// plugin is running.
class CheckPlaybackTest : public loadertest::LoaderTest {};

// ---- The processed state lives in the file ----

TEST_F(CheckPlaybackTest, FirstLoadProcessesTheFileASecondDoesNotAnAppendDoesAgain) {
  // 6000 blocks over 60 minutes, so block b is b / 100 minutes in; the selection tests below use
  // this.
  const auto inode = makeRecording("Film", t(0), 60, 6000);
  // Records 0 and 1 share start and end, so record 0 is the earlier duplicate and is flagged.
  writeEvlg(inode, {record(t(0), t(30), 10, 1), record(t(0), t(30), 20, 2),
                    record(t(30), t(60), 3000, 1800)});
  playPaused("Film", 1000);

  // A successful load returns 1 and writes the pass's flags and chain back into the EVLG file, as
  // the reads below show.
  ASSERT_EQ(checkPlayback(), 1);
  std::vector<EventRecord> onDisk = readEvlg(inode);
  ASSERT_EQ(onDisk.size(), 3u);
  EXPECT_EQ(onDisk[0].deleted, 1);
  EXPECT_EQ(onDisk[0].nextrecord, -1);
  EXPECT_EQ(onDisk[1].nextrecord, 2);
  EXPECT_EQ(onDisk[1].effectiveend, t(30));
  EXPECT_EQ(onDisk[2].nextrecord, 1);  // the last record points to the first retained one
  // Lets go of the loaded copy, so the next call loads from the file again.
  releaseEvlgRecords();

  // Processed: a second load leaves the flags alone, even ones a pass would change.
  onDisk[0].deleted = 0;
  // onDisk was read from the processed file, so the rewrite keeps whatever marks it as processed.
  writeEvlg(inode, onDisk);
  ASSERT_EQ(checkPlayback(), 1);
  EXPECT_EQ(gEvlgMemPointer[0].deleted, 0);
  releaseEvlgRecords();
  EXPECT_EQ(readEvlg(inode)[0].deleted, 0);

  // An appended record marks the file unprocessed; every record is judged again.
  ASSERT_EQ(evlgAppendRecord(evlgPath(inode).c_str(), record(t(60), t(90), 6000, 3600)), 0);
  ASSERT_EQ(checkPlayback(), 1);
  releaseEvlgRecords();
  onDisk = readEvlg(inode);
  ASSERT_EQ(onDisk.size(), 4u);
  EXPECT_EQ(onDisk[0].deleted, 1);
  // Record 2 is no longer last, so it chains to the new record 3, which now points back to the
  // first retained record.
  EXPECT_EQ(onDisk[2].nextrecord, 3);
  EXPECT_EQ(onDisk[3].nextrecord, 1);
}

// The receiver's inode numbers are 32 bits; the loader names the EVLG file as
// the writer does, also where the number no longer fits a signed int.
TEST_F(CheckPlaybackTest, FindsTheRecordsOfEveryInodeNumber) {
  // Inodes at the signed 32-bit boundary. Each expected name is the number read as a signed int;
  // -1 takes the zero-padded form shown.
  const struct {
    std::uint64_t inode;
    const char* evlg;
  } cases[] = {
      {0x7FFFFFFFu, "2147483647.EVLG"},
      {0x80000000u, "-2147483648.EVLG"},
      {0xFFFFFFFFu, "-000000001.EVLG"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.evlg);
    sim::setNextInode(c.inode - 1);  // the media file takes the number before the `.inf`
    const std::string name = "Film" + std::to_string(c.inode);
    ASSERT_EQ(makeRecording(name, t(0), 60, 6000), c.inode);
    // The file is written under the exact expected name rather than through evlgPath, so the
    // loader's naming is checked against fixed strings.
    ASSERT_TRUE(sim::writeDiskFile(std::string("/mnt/hd/ProgramFiles/Settings/Evlogue/") + c.evlg,
                                   bytesOf({record(t(0), t(60), 10, 1)})));
    playPaused(name, 100);
    EXPECT_EQ(checkPlayback(), 1);
    EXPECT_EQ(gEvlgMemRecs, 1);
    releaseEvlgRecords();
  }
}

// The one record runs from 5 minutes before the recording to 40 minutes past its end. It is still
// retained, first and current, and points to itself. The display window is taken from the record
// as it stands.
TEST_F(CheckPlaybackTest, SingleRecordIsFirstAndCurrentAndPointsToItself) {
  const auto inode = makeRecording("Film", t(0), 60, 6000);
  writeEvlg(inode, {record(t(-5), t(100), 10, 1)});
  playPaused("Film", 3000);
  ASSERT_EQ(checkPlayback(), 1);
  EXPECT_EQ(gEvlgMemRecs, 1);
  EXPECT_EQ(gINFfirstRec, 0);
  EXPECT_EQ(gINFcurrentRec, 0);
  EXPECT_EQ(gINFcurrentRecTime, 0);
  EXPECT_EQ(readEvlg(inode)[0].nextrecord, 0);
  EXPECT_EQ(gDisplayStartTime, t(-5));
  EXPECT_EQ(gDisplayEndTime, t(100));
}

// ---- Selection by the playback position ----

struct SelectionCase {
  const char* label;
  std::vector<std::pair<int, int>> programmes;  // start and end, minutes from 20:00
  dword block;                                  // of 6000 blocks in 60 minutes
  // The index expected in both gINFcurrentRec and gINFcurrentRecTime.
  int selected;
};

class SelectionTable : public CheckPlaybackTest,
                       public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(SelectionTable, SelectsTheProgrammeUnderThePlaybackPosition) {
  const SelectionCase& c = GetParam();
  const auto inode = makeRecording("Film", t(0), 60, 6000);
  std::vector<EventRecord> records;
  // These records carry times only, with blocks and seconds left at 0.
  for (const auto& [start, end] : c.programmes) records.push_back(record(t(start), t(end)));
  writeEvlg(inode, records);
  playPaused("Film", c.block);
  ASSERT_EQ(checkPlayback(), 1);
  EXPECT_EQ(gINFcurrentRec, c.selected);
  EXPECT_EQ(gINFcurrentRecTime, c.selected);
  // gPausedFlag holds the block at which playback was paused.
  EXPECT_EQ(gPausedFlag, static_cast<int>(c.block));
  EXPECT_EQ(gPlayingFlag, 1);
}

// Worked row: InsideTheSecond pauses at block 4500, 45 minutes in, which lies inside 30 to 60 and
// gives index 1. InTheTailOfAnEarlierProgramme pauses at block 500, 5 minutes in, inside -20 to
// 10. That record began before the recording, so index 1 is chosen instead.
INSTANTIATE_TEST_SUITE_P(
    Loader, SelectionTable,
    ::testing::Values(
        SelectionCase{"InsideTheFirst", {{0, 30}, {30, 60}}, 1000, 0},
        SelectionCase{"InsideTheSecond", {{0, 30}, {30, 60}}, 4500, 1},
        // The loader counts a programme's end as inside it.
        SelectionCase{"AtTheEndOfTheFirstEndIsInclusive", {{0, 30}, {30, 60}}, 3000, 0},
        // Recording began in the tail of a programme: it opens on the first
        // programme held completely, whether the position is in that tail...
        SelectionCase{"InTheTailOfAnEarlierProgramme", {{-20, 10}, {10, 40}, {40, 60}}, 500, 1},
        SelectionCase{"AfterTheTailInTheSecond", {{-20, 10}, {10, 40}, {40, 60}}, 2000, 1},
        SelectionCase{"AfterTheTailInTheThird", {{-20, 10}, {10, 40}, {40, 60}}, 5000, 2},
        // ... or in no programme at all.
        SelectionCase{"InNoProgramme", {{-20, 10}, {10, 40}}, 5000, 1}),
    [](const ::testing::TestParamInfo<SelectionCase>& info) {
      return std::string(info.param.label);
    });

// checkPlayback at block 3000, 30 minutes in, picks the first programme. returnEventFromSeconds
// treats 1800 s as the second one's start and 3600 s as past every programme. It answers -1 once
// nothing is held.
TEST_F(CheckPlaybackTest, EndIsInsideForTheLoaderButOutsideForReturnEventFromSeconds) {
  const auto inode = makeRecording("Film", t(0), 60, 6000);
  writeEvlg(inode, {record(t(0), t(30)), record(t(30), t(60))});
  playPaused("Film", 3000);  // 30 minutes in
  ASSERT_EQ(checkPlayback(), 1);
  EXPECT_EQ(gINFcurrentRec, 0);
  EXPECT_EQ(returnEventFromSeconds(30 * 60), 1);
  EXPECT_EQ(returnEventFromSeconds(30 * 60 - 1), 0);  // 29 whole minutes
  EXPECT_EQ(returnEventFromSeconds(60 * 60), -1);
  releaseEvlgRecords();
  EXPECT_EQ(returnEventFromSeconds(10 * 60), -1);  // nothing loaded
}

// Two channels are added, and the tuned service 1 is recorded from 22:00, minute 120 of t(), for
// 90 minutes. Nothing is played.
TEST_F(CheckPlaybackTest, LiveRecordingWithNothingPlayedFallsBackToTheFirstCoveredProgramme) {
  ASSERT_EQ(sim::addChannel(sim::kSvcTv, {"Das Erste", 1, 0, 1, 1, 28106}), 0);
  ASSERT_EQ(sim::addChannel(sim::kSvcTv, {"ZDF", 2, 0, 1, 1, 28006}), 1);
  ASSERT_TRUE(sim::tuneChannel(sim::kSvcTv, 1));
  sim::RecordingRequest request;
  request.slot = 1;
  request.svcNum = 1;
  request.name = "Live";
  request.durationMinutes = 90;  // from 22:00, minute 120, to minute 210
  std::string error;
  ASSERT_TRUE(sim::startRecording(request, nullptr, &error)) << error;
  // Advances the simulated clock by what the `.inf` then shows as one recorded minute.
  receiver().tick += 6000;
  const auto inode = sim::inodeOf(sim::hostPath(std::string(kDataFiles) + "Live.rec.inf"));
  // The `.inf` of a running recording holds what is recorded so far, one
  // minute: only the second programme lies wholly inside it.
  writeEvlg(inode, {record(t(100), t(120)), record(t(120), t(121)), record(t(121), t(250))});

  ASSERT_EQ(checkPlayback(), 1);
  // gRecFlag is 1 for the running recording; gPlayingFlag is 0 because nothing plays.
  EXPECT_EQ(gRecFlag, 1);
  EXPECT_EQ(gPlayingFlag, 0);
  EXPECT_EQ(gPlayInode, inode);
  EXPECT_EQ(gINFcurrentRec, 1);
  EXPECT_EQ(gINFfirstRec, 0);
  EXPECT_EQ(gHideArchive, 1);  // still being recorded
  // Not chase play, since the recording is not being played back.
  EXPECT_EQ(gChasePlaySlot, -1);
  EXPECT_STREQ(gINFfullName, "/mnt/hd/DataFiles/Live.rec.inf");
}

// Starting the player on the file being recorded gives PLAYMODE_RecPlaying; the test expects the
// loader to find the recording's slot as 0.
TEST_F(CheckPlaybackTest, ChasePlayInterpolatesTowardsTheSecondsRecordedSoFar) {
  sim::RecordingRequest request;
  request.name = "Chase";
  request.durationMinutes = 90;
  request.bitRateKbit = 9028;  // exactly 125 blocks of 9028 bytes a second
  std::string error;
  ASSERT_TRUE(sim::startRecording(request, nullptr, &error)) << error;
  receiver().tick += 300 * 100;
  const auto inode = sim::inodeOf(sim::hostPath(std::string(kDataFiles) + "Chase.rec.inf"));
  // One anchor: 12500 blocks seen at 100 recorded seconds.
  writeEvlg(inode, {record(t(100), t(150), 12500, 100)});
  ASSERT_TRUE(sim::playerStart(std::string(kDataFiles) + "Chase.rec", &error)) << error;
  ASSERT_EQ(sim::playerStatus().playMode, PLAYMODE_RecPlaying);

  ASSERT_EQ(checkPlayback(), 1);
  EXPECT_EQ(gChasePlaySlot, 0);
  EXPECT_EQ(gHideArchive, 1);
  // Only the recording's end moves to the slot's planned end; gINFEndTime
  // stays E of the `.inf`, which holds the 5 minutes recorded so far.
  EXPECT_EQ(gINFEndTime, t(125));
  EXPECT_EQ(gDisplayEndTime, t(120 + 90));
  // Between the record (12500 blocks, 100 s) and the recording now (37500
  // blocks, 300 s): 125 blocks a second.
  EXPECT_EQ(blockToSeconds(25000, 37500), 200u);
  EXPECT_EQ(blockToSeconds(12500 + 125 * 37, 37500), 137u);
  // Without chase play the far anchor would be the whole planned duration.
  gChasePlaySlot = -1;
  // Now the far anchor is 5400 s at 37500 blocks. Block 25000 gives 100 + 12500 × 5300 / 25000 =
  // 2750 s, within one second.
  EXPECT_NEAR(blockToSeconds(25000, 37500), 100 + 12500.0 / (25000.0 / (5400 - 100)), 1.0);
}

// ---- Check-only, archive blocks and silent modes ----

TEST_F(CheckPlaybackTest, CheckOnlyWithAnArchiveBlockAnswersWithoutReadingAnythingElse) {
  // The checks below read messages from the log written at this level.
  mValLogging = 3;
  makeRecording("Film", t(0), 60, 6000);
  const std::string inf = std::string(kDataFiles) + "Film.rec.inf";
  // Not even a valid record set: it is never looked at.
  ASSERT_EQ(infData_Set(inf.c_str(), kEvlgArchiveName, 5, "junk!"), 1);
  playPaused("Film", 100);
  // Check-only mode reports that records exist, sets gHasArchive and holds nothing. Its log shows
  // the stop at (A), before the INF or EVLG lines.
  gCheckOnly = 1;
  EXPECT_EQ(checkPlayback(), 1);
  EXPECT_EQ(gHasArchive, 1);
  EXPECT_EQ(evlgRecordsHeld(), 0);
  EXPECT_NE(log().find("abandoning checkPlayback(A)."), std::string::npos);
  EXPECT_EQ(log().find("INF start ="), std::string::npos);
  EXPECT_EQ(log().find("EVLG records ="), std::string::npos);
}

// Record 0 would be flagged by a pass, yet the file keeps its exact bytes, because check-only
// stops at (B) before processing.
TEST_F(CheckPlaybackTest, CheckOnlyWithAnEvlgFileValidatesAndReleases) {
  mValLogging = 3;
  const auto inode = makeRecording("Film", t(0), 60, 6000);
  const std::vector<EventRecord> records = {record(t(0), t(30)), record(t(0), t(30))};
  writeEvlg(inode, records);
  playPaused("Film", 100);
  gCheckOnly = 1;
  EXPECT_EQ(checkPlayback(), 1);
  EXPECT_EQ(gHasArchive, 0);
  EXPECT_EQ(evlgRecordsHeld(), 0);
  EXPECT_NE(log().find("abandoning checkPlayback(B)."), std::string::npos);
  EXPECT_EQ(diskFile(evlgPath(inode)), bytesOf(records));  // not processed
}

// The records come from the `.inf`'s archive block, not from an EVLG file.
TEST_F(CheckPlaybackTest, ArchiveBlockIsLoadedAndProcessedInMemoryOnly) {
  makeRecording("Film", t(0), 60, 6000);
  const std::string inf = std::string(kDataFiles) + "Film.rec.inf";
  const std::vector<EventRecord> records = {record(t(0), t(30)), record(t(0), t(30)),
                                            record(t(30), t(60))};
  const std::string payload = bytesOf(records);
  ASSERT_EQ(infData_Set(inf.c_str(), kEvlgArchiveName, static_cast<dword>(payload.size()),
                        payload.data()),
            1);
  const std::string infBefore = diskFile(inf);
  playPaused("Film", 4500);

  ASSERT_EQ(checkPlayback(), 1);
  EXPECT_EQ(gHasArchive, 1);
  EXPECT_EQ(gHideArchive, 1);
  EXPECT_EQ(gEvlgMemRecs, 3);
  EXPECT_EQ(evlgRecord(0)->deleted, 1);
  EXPECT_EQ(evlgRecord(2)->nextrecord, 1);
  // Block 4500 is minute 45, inside record 2, the 30 to 60 programme.
  EXPECT_EQ(gINFcurrentRec, 2);
  // The pass ran on the loaded copy only; the `.inf` keeps its bytes.
  EXPECT_EQ(diskFile(inf), infBefore);

  // A second load lets go of the first copy instead of keeping both.
  const std::size_t used = sim::arenaUsed();
  ASSERT_EQ(checkPlayback(), 1);
  EXPECT_EQ(sim::arenaUsed(), used);
  releaseEvlgRecords();
  // Releasing frees the arena memory, and evlgRecord then returns nullptr.
  EXPECT_LT(sim::arenaUsed(), used);
  EXPECT_EQ(evlgRecord(0), nullptr);
}

// checkPlayback clears gSilentLoad itself and still keeps the records held.
TEST_F(CheckPlaybackTest, SilentLoadKeepsTheRecordsAndClearsItsFlag) {
  const auto inode = makeRecording("Film", t(0), 60, 6000);
  writeEvlg(inode, {record(t(0), t(60))});
  playPaused("Film", 100);
  gSilentLoad = 1;
  ASSERT_EQ(checkPlayback(), 1);
  EXPECT_EQ(gSilentLoad, 0);
  EXPECT_EQ(evlgRecordsHeld(), 1);
  EXPECT_EQ(gEvlgMemRecs, 1);
}

// ---- Failures ----

struct FailureCase {
  const char* label;
  // setUp changes the defaults. evlg set to "none" means no file is written, play false skips
  // playback, and removeInf deletes the `.inf` after setup.
  std::function<void(std::string& evlg, bool& play, bool& removeInf)> setUp;
  const char* logText;
  int errorRecords;  ///< the count the loader found before it gave up
};

class FailureTable : public CheckPlaybackTest, public ::testing::WithParamInterface<FailureCase> {};

// Every failure returns 0, holds nothing, leaves the map null, the handle at -1 and the count at
// 0, and leaves the file's bytes unchanged.
TEST_P(FailureTable, AnswersZeroLogsAndLeavesTheFileAlone) {
  const FailureCase& c = GetParam();
  mValLogging = 3;
  const auto inode = makeRecording("Film", t(0), 60, 6000);
  std::string evlg = bytesOf({record(t(0), t(30)), record(t(0), t(30))});
  bool play = true, removeInf = false;
  c.setUp(evlg, play, removeInf);
  if (evlg != "none") {
    ASSERT_TRUE(sim::writeDiskFile(evlgPath(inode), evlg));
  }
  if (play) {
    playPaused("Film", 100);
  }
  if (removeInf) ::unlink(sim::hostPath(std::string(kDataFiles) + "Film.rec.inf").c_str());

  EXPECT_EQ(checkPlayback(), 0);
  EXPECT_EQ(evlgRecordsHeld(), 0);
  EXPECT_EQ(gEvlgMemMap, nullptr);
  EXPECT_EQ(gEvlgMemHandle, -1);
  EXPECT_NE(log().find(c.logText), std::string::npos) << log();
  EXPECT_EQ(gEvlgMemRecs, 0);
  // gEvlgErrorRecords survives the release, so it still shows how many records the loader saw.
  EXPECT_EQ(gEvlgErrorRecords, c.errorRecords) << "kept through the release";
  if (evlg != "none") {
    EXPECT_EQ(diskFile(evlgPath(inode)), evlg);
  }
}

// A power cut during an append leaves part of a record behind the whole ones:
// only that part goes, and the whole records load; a file with no whole record
// is removed.
TEST_F(CheckPlaybackTest, CutsOffAPartRecordLeftByAPowerCut) {
  mValLogging = 3;
  const auto inode = makeRecording("Film", t(0), 60, 6000);
  const std::string whole = bytesOf({record(t(0), t(30)), record(t(30), t(60))});
  ASSERT_TRUE(sim::writeDiskFile(evlgPath(inode), whole + std::string(100, 'x')));
  playPaused("Film", 100);
  EXPECT_EQ(checkPlayback(), 1);
  EXPECT_EQ(gEvlgMemRecs, 2);
  EXPECT_NE(log().find("ends in 100 bytes of a part record: cut back to 2 records."),
            std::string::npos)
      << log();
  releaseEvlgRecords();
  EXPECT_EQ(diskFile(evlgPath(inode)).size(), whole.size());

  ASSERT_TRUE(sim::writeDiskFile(evlgPath(inode), std::string(100, 'x')));
  EXPECT_EQ(checkPlayback(), 0);
  EXPECT_FALSE(std::filesystem::exists(sim::hostPath(evlgPath(inode))));
}

// LastRecordWithoutMagic changes byte 3 of the second record, which the message shows as EVLX.
// UnsupportedVersion sets byte 4 of the first record, which the message reports as version 3. Both
// fail after the 2 records were counted.
INSTANTIATE_TEST_SUITE_P(
    Loader, FailureTable,
    ::testing::Values(
        FailureCase{"NothingPlayed", [](std::string&, bool& play, bool&) { play = false; },
                    "Exit, not playing.", 0},
        FailureCase{"NoInfFile", [](std::string&, bool&, bool& removeInf) { removeInf = true; },
                    "Current playback file does not have an INF file.", 0},
        FailureCase{"NoEvlgFile", [](std::string& evlg, bool&, bool&) { evlg = "none"; },
                    "  Current playback file does not have an EVLG.", 0},
        FailureCase{"NoRecords", [](std::string& evlg, bool&, bool&) { evlg.clear(); },
                    "EVLG found with zero records.", 0},
        FailureCase{"LastRecordWithoutMagic",
                    [](std::string& evlg, bool&, bool&) { evlg[kEvlgRecordSize + 3] = 'X'; },
                    "First or last EVLG record invalid.  Possible corrupted file. [EVLG]/[EVLX].",
                    2},
        FailureCase{"UnsupportedVersion", [](std::string& evlg, bool&, bool&) { evlg[4] = 3; },
                    "Current playback file has an unsupported version (3) of the EVLG file. "
                    "Current = 2.",
                    2}),
    [](const ::testing::TestParamInfo<FailureCase>& info) {
      return std::string(info.param.label);
    });

// ---- External requests ----

struct ExternalCase {
  // directory is copied into gExternalDirectory. Both /DataFiles and /mnt/hd/DataFiles resolve to
  // one full name. A directory outside them returns 0, sets gExternalMedia and gives the location
  // "usb".
  const char* label;
  const char* directory;
  int result;
  const char* fullName;
  const char* playbackDirectory;
  int externalMedia;
  const char* location;
};

class ExternalTable : public CheckPlaybackTest,
                      public ::testing::WithParamInterface<ExternalCase> {};

TEST_P(ExternalTable, NamesTheRecordingFromItsDirectory) {
  const ExternalCase& c = GetParam();
  // The `.inf` stores playback block 4500 as the saved position.
  const auto inode = makeRecording("Film", t(0), 60, 6000, "Das Erste", 4500);
  writeEvlg(inode, {record(t(0), t(30), 3000, 1800), record(t(30), t(60), 6000, 3600)});
  // An external request names a recording by inode, directory and file name. Nothing plays here,
  // so gPlayingFlag is expected to stay 0.
  gExternalCommand = 1;
  gExternalInode = static_cast<dword>(inode);
  std::snprintf(gExternalDirectory, sizeof gExternalDirectory, "%s", c.directory);
  std::snprintf(gExternalFileName, sizeof gExternalFileName, "Film.rec.inf");

  EXPECT_EQ(checkPlayback(), c.result);
  EXPECT_STREQ(gINFfullName, c.fullName);
  EXPECT_STREQ(gPlaybackDirectory, c.playbackDirectory);
  EXPECT_EQ(gExternalMedia, c.externalMedia);
  EXPECT_STREQ(gMPGLocation, c.location);
  EXPECT_EQ(gPlayInode, inode);
  EXPECT_EQ(gPlayingFlag, 0);
  if (c.result == 1) {
    // The saved position (block 4500 of 6000) lies in the second programme.
    EXPECT_EQ(gTotalBlocksFromFileSize, 6000u);
    EXPECT_EQ(gINFcurrentRec, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Loader, ExternalTable,
    ::testing::Values(ExternalCase{"FirmwareDirectory", "/DataFiles", 1,
                                   "/mnt/hd/DataFiles/Film.rec.inf", "/DataFiles", 0, "/DataFiles"},
                      ExternalCase{"LinuxDirectory", "/mnt/hd/DataFiles", 1,
                                   "/mnt/hd/DataFiles/Film.rec.inf", "/DataFiles", 0, "/DataFiles"},
                      ExternalCase{"OutsideTheRecordings", "/media/usb", 0,
                                   "/media/usb/Film.rec.inf", "", 1, "usb"}),
    [](const ::testing::TestParamInfo<ExternalCase>& info) {
      return std::string(info.param.label);
    });

// When the request names the recording being played, gPlayingFlag is set.
TEST_F(CheckPlaybackTest, ExternalRequestForThePlayedRecordingSetsThePlayingFlag) {
  const auto inode = makeRecording("Film", t(0), 60, 6000);
  writeEvlg(inode, {record(t(0), t(60))});
  playPaused("Film", 100);
  gExternalCommand = 1;
  gExternalInode = static_cast<dword>(inode);
  std::snprintf(gExternalDirectory, sizeof gExternalDirectory, "/DataFiles");
  std::snprintf(gExternalFileName, sizeof gExternalFileName, "Film.rec.inf");
  ASSERT_EQ(checkPlayback(), 1);
  EXPECT_EQ(gPlayingFlag, 1);
}

// status is the expected gSilentArchiveStatus, which starts at 20. held is the expected
// evlgRecordsHeld(). An empty logText skips the log check.
struct ArchiveRequestCase {
  const char* label;
  bool existingArchive;
  bool stillRecording;
  int result;
  int status;
  int held;
  const char* logText;
};

class ArchiveRequestTable : public CheckPlaybackTest,
                            public ::testing::WithParamInterface<ArchiveRequestCase> {};

TEST_P(ArchiveRequestTable, RefusesWhatMustNotBeArchived) {
  const ArchiveRequestCase& c = GetParam();
  std::uint64_t inode = 0;
  if (c.stillRecording) {
    sim::RecordingRequest request;
    request.name = "Film";
    std::string error;
    ASSERT_TRUE(sim::startRecording(request, nullptr, &error)) << error;
    receiver().tick += 6000;
    inode = sim::inodeOf(sim::hostPath(std::string(kDataFiles) + "Film.rec.inf"));
  } else {
    inode = makeRecording("Film", t(0), 60, 6000);
  }
  // A single record from 0 to 200 minutes, written both as the EVLG file and, when existingArchive
  // is set, as the archive block.
  const std::vector<EventRecord> records = {record(t(0), t(200))};
  writeEvlg(inode, records);
  if (c.existingArchive) {
    const std::string payload = bytesOf(records);
    ASSERT_EQ(infData_Set((std::string(kDataFiles) + "Film.rec.inf").c_str(), kEvlgArchiveName,
                          static_cast<dword>(payload.size()), payload.data()),
              1);
  }
  gExternalCommand = 1;
  gExternalInode = static_cast<dword>(inode);
  std::snprintf(gExternalDirectory, sizeof gExternalDirectory, "/DataFiles");
  std::snprintf(gExternalFileName, sizeof gExternalFileName, "Film.rec.inf");
  // Silent archive request. AlreadyArchived stops at (C) and lowers the status to 19;
  // StillRecording stops at (D) with the status left at 20; Finished loads and holds the records.
  gSilentArchiveFlag = 1;
  gSilentArchiveStatus = 20;
  mValLogging = 3;

  EXPECT_EQ(checkPlayback(), c.result);
  EXPECT_EQ(gSilentArchiveStatus, c.status);
  EXPECT_EQ(evlgRecordsHeld(), c.held);
  if (c.logText[0] != '\0') {
    EXPECT_NE(log().find(c.logText), std::string::npos) << log();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Loader, ArchiveRequestTable,
    ::testing::Values(ArchiveRequestCase{"Finished", false, false, 1, 20, 1, ""},
                      ArchiveRequestCase{"AlreadyArchived", true, false, 0, 19, 0,
                                         "  External archive request found existing "
                                         "EVLGARCHIVE, abandoning checkPlayback(C)."},
                      ArchiveRequestCase{"StillRecording", false, true, 0, 20, 0,
                                         "External archive request for recording-in-progress, "
                                         "abandoning checkPlayback(D)."}),
    [](const ::testing::TestParamInfo<ArchiveRequestCase>& info) {
      return std::string(info.param.label);
    });

// ---- The Info key and shutdown ----

TEST_F(CheckPlaybackTest, InfoKeyDuringPlaybackLoadsTheRecordsAndConsumesTheKey) {
  const auto inode = makeRecording("Film", t(0), 60, 6000);
  writeEvlg(inode, {record(t(0), t(30)), record(t(30), t(60))});
  playPaused("Film", 4000);
  // The fixture's settings must hold this subState before the key is sent.
  ASSERT_EQ(receiver().settings.subState, 0x1Fu);
  // A consumed key is answered with 0. Block 4000 is minute 40, so record 1 becomes current.
  EXPECT_EQ(event(EVT_KEY, RKEY_Info), 0u);
  EXPECT_EQ(evlgRecordsHeld(), 1);
  EXPECT_EQ(gINFcurrentRec, 1);

  // exitRoutine releases the held records.
  exitRoutine();
  EXPECT_EQ(evlgRecordsHeld(), 0);
}

TEST_F(CheckPlaybackTest, InfoKeyPassesOnWhenThereAreNoRecords) {
  makeRecording("Film", t(0), 60, 6000);
  playPaused("Film", 4000);
  // With no EVLG file, the key comes back unchanged and passes on.
  EXPECT_EQ(event(EVT_KEY, RKEY_Info), static_cast<dword>(RKEY_Info));
  EXPECT_EQ(evlgRecordsHeld(), 0);
}

}  // namespace
