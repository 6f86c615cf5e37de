// The simulated player as the plug-in meets it: TAP_Hdd_GetPlayInfo,
// TAP_Hdd_PlayTs, TAP_Hdd_ChangePlaybackPos, the play modes, the position
// moving with virtual time, and the played file's handle.
#include <gtest/gtest.h>

#include <string>

#include "platform/tap_api.h"
#include "sim/player.h"
#include "sim/recorder.h"
#include "support/files.h"
#include "support/paths.h"
#include "support/recfiles.h"
#include "tests/playback/loader_fixture.h"

namespace {

using loadertest::kDataFiles;

// The loader fixture supplies makeRecording, t() and the disk; these helpers read the player and
// move the virtual clock.
class PlayerTest : public loadertest::LoaderTest {
 protected:
  // Filled with 0xAA first, so a field the call leaves unwritten shows up as a pattern rather than
  // a plausible zero.
  TYPE_PlayInfo playInfo() {
    TYPE_PlayInfo info;
    std::memset(&info, 0xAA, sizeof info);
    EXPECT_EQ(TAP_Hdd_GetPlayInfo(&info), 1);
    return info;
  }
  // The handle is a word that wordToPtr turns back into a TYPE_File, whose absolute path names the
  // file the player holds.
  std::string handlePath(const TYPE_PlayInfo& info) {
    char path[kPathSize];
    HDD_GetAbsolutePathByTypeFile(wordToPtr<const TYPE_File>(info.file), path);
    return path;
  }
  // The clock runs at 100 ticks a second: 90 seconds are 9000 ticks.
  void passSeconds(int seconds) { receiver().tick += static_cast<std::uint64_t>(seconds) * 100; }
};

TEST_F(PlayerTest, NothingPlayedReportsAnEmptyBlock) {
  const TYPE_PlayInfo info = playInfo();
  EXPECT_EQ(info.playMode, PLAYMODE_None);
  EXPECT_EQ(info.file, 0u);
  EXPECT_EQ(info.totalBlock, 0u);
  // A jump fails with 0 when nothing is being played.
  EXPECT_EQ(TAP_Hdd_ChangePlaybackPos(10), 0);
}

TEST_F(PlayerTest, PlaysARecordingAtItsOwnRateWithItsInfAsTheHandle) {
  makeRecording("Film", t(0), 60, 6000);  // 100 blocks a minute
  // A sub-state of 3 before playing lets the end of the test check that playback restores it.
  receiver().settings.subState = 3;
  ASSERT_EQ(TAP_Hdd_ChangeDir("/DataFiles"), 1);
  ASSERT_EQ(TAP_Hdd_PlayTs("Film.rec"), 0);
  EXPECT_EQ(receiver().settings.subState, sim::kPlaybackSubState);

  passSeconds(90);
  TYPE_PlayInfo info = playInfo();
  EXPECT_EQ(info.playMode, PLAYMODE_Playing);
  EXPECT_EQ(info.trickMode, TRICKMODE_Normal);
  EXPECT_EQ(info.totalBlock, 6000u);
  // 90 seconds at 100 blocks a minute give 150 blocks.
  EXPECT_EQ(info.currentBlock, 150u);
  EXPECT_EQ(info.duration, 60);
  EXPECT_EQ(handlePath(info), "/mnt/hd/DataFiles/Film.rec.inf");
  EXPECT_STREQ(wordToPtr<const TYPE_File>(info.file)->name, "Film.rec.inf");
  // The played media file counts as in use, so deleting the recording is refused until playback
  // ends.
  EXPECT_EQ(HDD_isFileInUse("/mnt/hd/DataFiles/Film.rec"), 1);
  std::string error;
  EXPECT_FALSE(sim::deleteRecording("Film", &error));

  // Pause holds the block, a jump moves it and keeps the pause, resume goes on.
  ASSERT_TRUE(sim::playerPause(&error));
  passSeconds(600);
  EXPECT_EQ(playInfo().currentBlock, 150u);
  EXPECT_EQ(playInfo().trickMode, TRICKMODE_Pause);
  EXPECT_EQ(TAP_Hdd_ChangePlaybackPos(3000), 1);
  passSeconds(60);
  // Still 3000: the pause holds across the jump.
  EXPECT_EQ(playInfo().currentBlock, 3000u);
  ASSERT_TRUE(sim::playerResume(&error));
  passSeconds(60);
  info = playInfo();
  // 60 seconds of playing after resuming add 100 blocks: 3000 + 100.
  EXPECT_EQ(info.currentBlock, 3100u);
  EXPECT_EQ(info.trickMode, TRICKMODE_Normal);

  // Played to its end, playback stops and the state is the earlier one.
  passSeconds(30 * 60);
  // 30 minutes is more than the 2900 blocks, 29 minutes, left after 3100, so playback has ended.
  EXPECT_EQ(playInfo().playMode, PLAYMODE_None);
  dword state = 0, subState = 0;
  TAP_GetState(&state, &subState);
  EXPECT_EQ(subState, 3u);
  EXPECT_TRUE(sim::deleteRecording("Film", &error)) << error;
}

TEST_F(PlayerTest, PlayTsRefusesAFileThatIsNotARecording) {
  ASSERT_EQ(TAP_Hdd_ChangeDir("/DataFiles"), 1);
  // PlayTs returns 0 on success and non-zero when it refuses.
  EXPECT_NE(TAP_Hdd_PlayTs("Missing.rec"), 0);
  ASSERT_TRUE(sim::writeDiskFile(std::string(kDataFiles) + "Bare.rec", std::string(9028, 'x')));
  EXPECT_NE(TAP_Hdd_PlayTs("Bare.rec"), 0);  // no .inf
  makeRecording("Empty", t(0), 0, 0);
  EXPECT_NE(TAP_Hdd_PlayTs("Empty.rec"), 0);  // nothing recorded
  EXPECT_EQ(playInfo().playMode, PLAYMODE_None);
}

TEST_F(PlayerTest, ChasePlayStaysBehindTheRecordingAndBecomesNormalPlaybackWhenItStops) {
  sim::RecordingRequest request;
  request.slot = 2;
  request.svcNum = 5;
  request.name = "Chase";
  request.bitRateKbit = 9028;  // 125 blocks a second
  std::string error;
  ASSERT_TRUE(sim::startRecording(request, nullptr, &error)) << error;
  // The recording runs 100 seconds before playback starts at the file's first block, so 10 seconds
  // later the player is at 10 s of a 110 s file.
  passSeconds(100);
  ASSERT_TRUE(sim::playerStart(std::string(kDataFiles) + "Chase.rec", &error)) << error;
  passSeconds(10);
  TYPE_PlayInfo info = playInfo();
  EXPECT_EQ(info.playMode, PLAYMODE_RecPlaying);
  EXPECT_EQ(info.svcNum, 5);
  EXPECT_EQ(info.totalBlock, 125u * 110);
  EXPECT_EQ(info.currentBlock, 125u * 10);

  // Moved to the live end it cannot overtake the recording.
  ASSERT_TRUE(sim::playerJump(125 * 110, &error));
  passSeconds(20);
  info = playInfo();
  EXPECT_EQ(info.totalBlock, 125u * 130);
  // 110 s plus 20 s of playing lands exactly on the new live end of 130 s.
  EXPECT_EQ(info.currentBlock, 125u * 130);

  ASSERT_TRUE(sim::playerJump(125 * 60, &error));
  ASSERT_TRUE(sim::stopRecording(2, &error)) << error;
  passSeconds(10);
  info = playInfo();
  EXPECT_EQ(info.playMode, PLAYMODE_Playing);
  // The recording stopped at 130 s; the player, jumped to 60 s, has played 10 s to 70 s and now
  // plays a finished file.
  EXPECT_EQ(info.currentBlock, 125u * 70);
  passSeconds(60);  // the 130 seconds are played to their end
  EXPECT_EQ(playInfo().playMode, PLAYMODE_None);
}

TEST_F(PlayerTest, TimeShiftBufferPlaysAsModeFiveUntilItStops) {
  std::string error;
  ASSERT_TRUE(sim::startTimeshift(1, 0, 3, 0, 9028, &error)) << error;
  passSeconds(60);
  ASSERT_TRUE(sim::playerStart(std::string(kDataFiles) + sim::kTimeshiftFileName, &error)) << error;
  const TYPE_PlayInfo info = playInfo();
  EXPECT_EQ(info.playMode, PLAYMODE_TempPlaying);
  EXPECT_EQ(handlePath(info), "/mnt/hd/DataFiles/__temprec__.ts");
  // The buffer reports 2 here, where a played recording reported 1.
  EXPECT_EQ(HDD_isFileInUse("/mnt/hd/DataFiles/__temprec__.ts"), 2);
  ASSERT_TRUE(sim::stopRecording(1, &error)) << error;
  EXPECT_EQ(playInfo().playMode, PLAYMODE_None);
}

}  // namespace
