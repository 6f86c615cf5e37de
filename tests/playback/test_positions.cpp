// blockToSeconds between the records' block and second anchors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "playback/loader.h"
#include "playback/positions.h"
#include "tests/playback/loader_fixture.h"

namespace {

using loadertest::record;

struct Anchor {
  dword blocks, seconds;
};

struct PositionCase {
  const char* label;
  dword block;
  dword seconds;
};

// A 60-minute recording of 6000 blocks whose records were written at these
// (blocks, seconds); r1/r2 share their blocks, r2/r3 their seconds.
const std::vector<Anchor> kAnchors = {
    {1000, 100}, {3000, 300}, {3000, 400}, {4000, 400}, {6000, 2400}};

class PositionTable : public loadertest::LoaderTest,
                      public ::testing::WithParamInterface<PositionCase> {};

TEST_P(PositionTable, InterpolatesBetweenAnchors) {
  const auto inode = makeRecording("Film", t(0), 60, 6000);
  std::vector<EventRecord> records;
  for (const Anchor& a : kAnchors) records.push_back(record(t(0), t(60), a.blocks, a.seconds));
  writeEvlg(inode, records);
  playPaused("Film", 100);
  ASSERT_EQ(checkPlayback(), 1);
  EXPECT_EQ(blockToSeconds(GetParam().block, 6000), GetParam().seconds);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, PositionTable,
    ::testing::Values(PositionCase{"StartIsZero", 0, 0},
                      PositionCase{"TotalIsTheDuration", 6000, 3600},
                      PositionCase{"BeforeTheFirstRecordFromZero", 500, 50},
                      PositionCase{"BetweenTwoRecords", 2000, 200},
                      PositionCase{"OnARecord", 3000, 300},
                      // Anchors of equal seconds: no division, the lower seconds.
                      PositionCase{"EqualSecondsGiveTheLowerAnchor", 3500, 400},
                      PositionCase{"BetweenTheLastTwo", 5000, 1400},
                      // Past the total the far anchor has the last record's
                      // blocks: no division, the lower seconds.
                      PositionCase{"EqualBlocksBeyondTheTotal", 7000, 2400}),
    [](const ::testing::TestParamInfo<PositionCase>& info) {
      return std::string(info.param.label);
    });

class PositionTest : public loadertest::LoaderTest {};

TEST_F(PositionTest, WithoutRecordsTheWholeRecordingIsTheOnlySpan) {
  makeRecording("Film", t(0), 60, 6000);
  playPaused("Film", 100);
  ASSERT_EQ(checkPlayback(), 0);  // no EVLG: the header is read all the same
  EXPECT_EQ(blockToSeconds(1500, 6000), 900u);
  EXPECT_EQ(blockToSeconds(1500, 0), 0u);  // no total: the lower anchor
}

}  // namespace
