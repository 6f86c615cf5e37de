// Jumping from the guide overlay: the block a programme's start or end maps
// to, and the handlers that move the simulated player and close the overlay.
#include <gtest/gtest.h>

#include <vector>

#include "core/globals.h"
#include "core/keyhandler.h"
#include "overlay/jump.h"
#include "overlay/jump_block.h"
#include "overlay/overlay_state.h"
#include "platform/keys.h"
#include "playback/loader.h"
#include "sim/player.h"
#include "tests/playback/loader_fixture.h"

namespace {

using loadertest::record;

EventRecord seen(dword seconds, dword blocks) {
  return loadertest::record(0, 0, blocks, seconds);
}

// Three records: 10 blocks/s up to 60 s, 5 blocks/s to 600 s, 10 blocks/s to 1800 s.
const std::vector<EventRecord> kSteady = {seen(60, 600), seen(600, 3300), seen(1800, 15300)};

TEST(JumpInterpolation, PicksTheSegmentAndRateAroundTheTarget) {
  constexpr dword kDefault = 777;
  struct Case {
    const char* what;
    std::vector<EventRecord> records;
    dword seconds;
    dword block;
  };
  const Case cases[] = {
      {"before the first record", kSteady, 30, kDefault},
      {"at the first record (no previous)", kSteady, 60, kDefault},
      {"beyond the last record", kSteady, 2000, kDefault},
      {"closer to the found record: its segment's rate back from it", kSteady, 1500, 12300},
      // The midpoint of 600..1800 is 1200: it counts as closer to the previous
      // record, whose own segment (5 blocks/s) sets the pace.
      {"exactly at the midpoint", kSteady, 1200, 6300},
      // Previous is record 0: there is no segment ending at it, so the
      // segment from it to the found record is used.
      {"closer to record 0", kSteady, 300, 1800},
      {"closer to the found record after record 0", kSteady, 500, 2800},
      {"the segment ending at previous has no length",
       {seen(60, 600), seen(60, 700), seen(1800, 9000)},
       61,
       kDefault},
      {"a computed block of 0", {seen(10, 0), seen(20, 0), seen(100, 800)}, 15, kDefault},
      // Fewer blocks later: the unsigned difference gives a huge rate and a
      // sum below zero, which is no block.
      {"a sum below zero", {seen(60, 600), seen(600, 3300), seen(1800, 100)}, 1300, kDefault},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(jumpInterpolatedBlock(c.records.data(), static_cast<int>(c.records.size()), c.seconds,
                                    kDefault),
              c.block)
        << c.what;
  }
}

TEST(JumpInterpolation, DefaultBlockIsProportionalInUnsigned32BitArithmetic) {
  const dword start = makeDwordTime(61021, 20, 0);
  EXPECT_EQ(jumpDefaultBlock(6000, start, AddTime(start, 30), 60), 3000u);
  EXPECT_EQ(jumpDefaultBlock(6000, start, AddTime(start, 30), 0), 0u);  // no duration
  // 0x10000000 x 32 minutes wraps to 0x00000000 before the division.
  EXPECT_EQ(jumpDefaultBlock(0x10000000, start, AddTime(start, 32), 60), 0u);
}

class JumpKeyTest : public loadertest::LoaderTest {
 protected:
  // "Film" from 20:00 for 60 minutes, 6000 blocks: the film (from 19:55) was
  // seen at block 10, the news (from 20:30) at block 3000 after 1800 s.
  void SetUp() override {
    LoaderTest::SetUp();
    inode_ = makeRecording("Film", t(0), 60, 6000);
    films_ = {record(t(-5), t(30), 10, 1, 1, "Film"), record(t(30), t(60), 3000, 1800, 2, "News")};
  }

  // Plays the recording paused at `block`, loads its records and opens a key
  // level as the overlay does; selects record `selected`.
  void open(int selected, dword block = 1000) {
    writeEvlg(inode_, films_);
    playPaused("Film", block);
    ASSERT_EQ(checkPlayback(), 1);
    gDisplayActive = 1;
    ASSERT_EQ(khRegisterKey(1, 0, RKEY_Exit, 0, nullptr), 0);
    levelOpen_ = keyTable.level;
    gINFcurrentRec = selected;
  }

  void expectClosed(int popDownFlag) {
    EXPECT_EQ(gDisplayActive, 0);
    EXPECT_EQ(evlgRecordsHeld(), 0);
    EXPECT_EQ(keyTable.level, levelOpen_ - 1);
    EXPECT_EQ(gPopDownFlag, popDownFlag);
  }

  std::uint64_t inode_ = 0;
  std::vector<EventRecord> films_;
  sdword levelOpen_ = 0;
};

TEST_F(JumpKeyTest, OkJumpsToTheInterpolatedStartResumesAndClosesAtOnce) {
  open(1);
  EXPECT_EQ(keypressNewJumpTo(RKEY_Ok, 0, 0), 0);
  // 20:30 is 1800 s in; the news was seen at exactly 1800 s, block 3000.
  EXPECT_EQ(sim::playerStatus().currentBlock, 3000u);
  EXPECT_EQ(sim::playerStatus().trickMode, 0);  // the pause was lifted before the jump
  expectClosed(2);
}

TEST_F(JumpKeyTest, RememberedStartWinsForOkButNotForTheEnd) {
  films_[1].startblock = 4242;
  films_[1].endtime = t(50);
  open(1);
  EXPECT_EQ(keypressNewJumpTo(RKEY_Ok, 0, 0), 0);
  EXPECT_EQ(sim::playerStatus().currentBlock, 4242u);
  expectClosed(2);

  open(1);
  EXPECT_EQ(keypressJumpToEnd(RKEY_Next, 0, 0), 0);
  EXPECT_EQ(gJumpEndFlag, 0);
  // 20:50 lies beyond the last record: 6000 blocks x 50 / 60 minutes.
  EXPECT_EQ(sim::playerStatus().currentBlock, 5000u);
  expectClosed(1);  // not an immediate-close key: the short delay
}

TEST_F(JumpKeyTest, ProgrammeStartingBeforeTheRecordingJumpsToItsStart) {
  open(0, 2500);
  EXPECT_EQ(keypressNewJumpTo(RKEY_Ok, 0, 0), 0);
  EXPECT_EQ(sim::playerStatus().currentBlock, 0u);
}

TEST_F(JumpKeyTest, SingleRecordUsesTheProportionalEstimate) {
  films_ = {record(t(0), t(45), 0, 0, 1, "Film")};
  films_[0].starttime = t(15);  // a quarter into the hour
  open(0);
  EXPECT_EQ(keypressNewJumpTo(RKEY_Ok, 0, 0), 0);
  EXPECT_EQ(sim::playerStatus().currentBlock, 1500u);
}

TEST_F(JumpKeyTest, JumpAfterPlaybackEndedOnlyCloses) {
  open(1);
  std::string error;
  ASSERT_TRUE(sim::playerStop(&error)) << error;
  EXPECT_EQ(keypressNewJumpTo(RKEY_Ok, 0, 0), 0);
  EXPECT_EQ(sim::playerStatus().playMode, 0);
  expectClosed(2);
}

TEST_F(JumpKeyTest, StopAsksForTheStopKeyAndClosesAtOnce) {
  open(1);
  EXPECT_EQ(keypressPlaybackStop(RKEY_Stop, 0, 0), 0);
  EXPECT_EQ(gPreStopFlag, 1);
  EXPECT_EQ(gStoppingFlag, 1);
  expectClosed(2);
}

}  // namespace
