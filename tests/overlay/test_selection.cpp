// Next and Prev in the overlay: along the chain forwards, by index backwards.
#include <gtest/gtest.h>

#include <vector>

#include "overlay/selection.h"
#include "playback/loader.h"
#include "tests/playback/loader_fixture.h"

namespace {

using loadertest::record;

class SelectionTest : public loadertest::LoaderTest {
 protected:
  void load(const std::vector<EventRecord>& records) {
    writeEvlg(makeRecording("Film", t(0), 120, 6000), records);
    playPaused("Film", 100);
    ASSERT_EQ(checkPlayback(), 1);
  }
};

TEST_F(SelectionTest, NextWrapsAlongTheChainAndPrevSkipsDeletedRecords) {
  // Record 1 repeats record 0 and is flagged deleted by the loader (the
  // earlier duplicate goes): retained are 1, 2, 3.
  load({record(t(0), t(30), 10, 1, 1), record(t(0), t(30), 20, 2, 1),
        record(t(30), t(60), 3000, 1800, 2), record(t(60), t(90), 5000, 3600, 3)});
  ASSERT_EQ(gEvlgMemPointer[0].deleted, 1);
  struct Step {
    void (*move)();
    int expected;
  };
  gINFcurrentRec = 3;
  const Step steps[] = {
      {selectNextProgramme, 1},      // the last wraps to the first retained
      {selectNextProgramme, 2},      //
      {selectPreviousProgramme, 1},  //
      {selectPreviousProgramme, 3},  // 0 is deleted: on to the last by wrapping
      {selectPreviousProgramme, 2},  //
  };
  for (const Step& step : steps) {
    step.move();
    EXPECT_EQ(gINFcurrentRec, step.expected);
  }
}

TEST_F(SelectionTest, SingleRecordStaysSelected) {
  load({record(t(0), t(60), 10, 1, 1)});
  gINFcurrentRec = 0;
  selectNextProgramme();
  EXPECT_EQ(gINFcurrentRec, 0);
  selectPreviousProgramme();
  EXPECT_EQ(gINFcurrentRec, 0);
}

}  // namespace
