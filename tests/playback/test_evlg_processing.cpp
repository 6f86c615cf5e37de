// The backward pass over a recording's records: which are flagged deleted,
// how the retained ones are chained, and where overlapping ones are cut.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "playback/evlg_processing.h"
#include "support/time.h"
#include "tests/playback/loader_fixture.h"

namespace {

using loadertest::record;

// Minutes from 20:00 of a fixed day; the recording runs from 0 to 60.
dword at(int minutes) {
  // Negative minutes give times before 20:00, which the cases with records before the recording
  // rely on.
  return AddTime(makeDwordTime(61021, 20, 0), minutes);
}
// The window handed to every pass. A record ending before minute 0 or starting after minute 60 is
// flagged; an end exactly at minute 0 is kept.
constexpr int kRecordingStart = 0;
constexpr int kRecordingEnd = 60;

// One input record in minutes. Records match as repeats only through a non-zero eventid together
// with an equal name, as the table's eventid cases show.
struct In {
  int start, end;
  word eventid;
  const char* name;
};
// What the pass must leave in one record. deleted is 1 for a flagged record. next is -1 for a
// flagged record, else the index of the next retained record, with the last retained record
// pointing back to the first.
struct Out {
  int deleted, next;
  int effectiveEnd;  // minutes, or kNone when the field stays 0
};
// A sentinel far from any minute in the table, so the comparison below expects 0 instead of a
// converted time.
constexpr int kNone = -9999;

// in and out hold one entry per record, in the same order; label names the instantiated test.
struct PassCase {
  const char* label;
  std::vector<In> in;
  std::vector<Out> out;
};

class ProcessingTable : public ::testing::TestWithParam<PassCase> {};

TEST_P(ProcessingTable, FlagsChainsAndCuts) {
  const PassCase& c = GetParam();
  std::vector<EventRecord> records;
  for (const In& in : c.in)
    records.push_back(record(at(in.start), at(in.end), 0, 0, in.eventid, in.name));
  // The pass works on the records in place and returns the index of the first retained record.
  const int first = evlgProcessDuplicates(records.data(), static_cast<int>(records.size()),
                                          at(kRecordingStart), at(kRecordingEnd));
  ASSERT_EQ(records.size(), c.out.size());
  for (std::size_t i = 0; i < records.size(); i++) {
    SCOPED_TRACE("record " + std::to_string(i));
    EXPECT_EQ(records[i].deleted, c.out[i].deleted);
    EXPECT_EQ(records[i].nextrecord, c.out[i].next);
    // In every row, a retained record other than the last gets the next retained record's start as
    // its effective end. For example, Film at 0 to 40 followed by News at 30 is cut to 30. The
    // last record keeps 0.
    EXPECT_EQ(records[i].effectiveend,
              c.out[i].effectiveEnd == kNone ? 0u : at(c.out[i].effectiveEnd));
  }
  // This holds because every row ends with a retained record, and that record chains back to the
  // first retained one.
  EXPECT_EQ(first, records.back().nextrecord);
}

// Worked row: in ChainSkips, Old ends at -50, before the window, so it is flagged. "B" and "B
// again" share start and end, so the earlier one goes. That leaves A chained to 3 and ending at
// 20, 3 chained to 4 and ending at 40, and C pointing back to 0. The last record stays retained
// even when it starts at minute 100.
INSTANTIATE_TEST_SUITE_P(
    Pass, ProcessingTable,
    ::testing::Values(PassCase{"SingleRecordPointsToItself", {{0, 30, 0, "Film"}}, {{0, 0, kNone}}},
                      PassCase{"LastRecordKeptOutsideTheRecording",
                               {{0, 30, 0, "Film"}, {100, 130, 0, "Late"}},
                               {{0, 1, 30}, {0, 0, kNone}}},
                      PassCase{"EqualStartAndEndFlagsTheEarlier",
                               {{0, 30, 0, "Film"}, {0, 30, 0, "Film, corrected"}},
                               {{1, -1, kNone}, {0, 1, kNone}}},
                      PassCase{"RepeatedEventWithNewTimesFlagsTheEarlier",
                               {{0, 30, 7, "News"}, {5, 35, 7, "News"}},
                               {{1, -1, kNone}, {0, 1, kNone}}},
                      PassCase{"SameEventIdButOtherNameIsKept",
                               {{0, 30, 7, "News"}, {30, 60, 7, "Weather"}},
                               {{0, 1, 30}, {0, 0, kNone}}},
                      PassCase{"EventIdZeroNeverMakesADuplicate",
                               {{0, 30, 0, "News"}, {30, 60, 0, "News"}},
                               {{0, 1, 30}, {0, 0, kNone}}},
                      PassCase{"OverlapIsCutToTheNextStart",
                               {{0, 40, 0, "Film"}, {30, 60, 0, "News"}},
                               {{0, 1, 30}, {0, 0, kNone}}},
                      PassCase{"OverlapStartingNoEarlierIsFlagged",
                               {{30, 50, 0, "Film"}, {30, 60, 0, "News"}},
                               {{1, -1, kNone}, {0, 1, kNone}}},
                      PassCase{"EndEqualToRecordingStartIsKept",
                               {{-30, 0, 0, "Before"}, {0, 60, 0, "Film"}},
                               {{0, 1, 0}, {0, 0, kNone}}},
                      PassCase{"EndBeforeRecordingStartIsFlagged",
                               {{-30, -1, 0, "Before"}, {0, 60, 0, "Film"}},
                               {{1, -1, kNone}, {0, 1, kNone}}},
                      PassCase{"StartAfterRecordingEndIsFlagged",
                               {{61, 90, 0, "After"}, {0, 60, 0, "Film"}},
                               {{1, -1, kNone}, {0, 1, kNone}}},
                      PassCase{
                          "ChainSkipsFlaggedRecordsAndLastPointsToFirst",
                          {{0, 20, 0, "A"},
                           {-60, -50, 0, "Old"},
                           {20, 40, 0, "B"},
                           {20, 40, 0, "B again"},
                           {40, 60, 0, "C"}},
                          {{0, 3, 20}, {1, -1, kNone}, {1, -1, kNone}, {0, 4, 40}, {0, 0, kNone}}}),
    [](const ::testing::TestParamInfo<PassCase>& info) { return std::string(info.param.label); });

// The area itself records that it was processed. A second call on the same bytes reports processed
// as false and alters nothing, even after a field was changed by hand.
TEST(EvlgProcessArea, ProcessesOnlyWhatHasNotBeenProcessed) {
  std::vector<EventRecord> records = {record(at(0), at(30)), record(at(0), at(30))};
  bool processed = false;
  ASSERT_EQ(evlgProcessArea(records.data(), records.size() * sizeof(EventRecord), at(0), at(60),
                            &processed),
            kEvlgValid);
  EXPECT_TRUE(processed);
  EXPECT_EQ(records[0].deleted, 1);
  EXPECT_EQ(records[1].nextrecord, 1);

  // A processed area is left as it is, even where a new pass would differ.
  records[0].deleted = 0;
  const std::vector<EventRecord> before = records;
  ASSERT_EQ(evlgProcessArea(records.data(), records.size() * sizeof(EventRecord), at(0), at(60),
                            &processed),
            kEvlgValid);
  EXPECT_FALSE(processed);
  EXPECT_EQ(std::memcmp(records.data(), before.data(), records.size() * sizeof(EventRecord)), 0);
}

// Only the second record's magic is broken, yet the whole area is refused: processed is cleared
// and no byte changes.
TEST(EvlgProcessArea, InvalidAreaIsNotTouched) {
  std::vector<EventRecord> records = {record(at(0), at(30)), record(at(0), at(30))};
  records[1].database_version = 3;  // only the first record's version counts
  std::memcpy(records[1].magic, "EVLX", 4);
  const std::vector<EventRecord> before = records;
  bool processed = true;
  EXPECT_EQ(evlgProcessArea(records.data(), records.size() * sizeof(EventRecord), at(0), at(60),
                            &processed),
            kEvlgCorrupted);
  EXPECT_FALSE(processed);
  EXPECT_EQ(std::memcmp(records.data(), before.data(), records.size() * sizeof(EventRecord)), 0);
  // A size one byte over a single record is refused for its size alone.
  EXPECT_EQ(evlgProcessArea(records.data(), sizeof(EventRecord) + 1, at(0), at(60), &processed),
            kEvlgInvalidSize);
}

}  // namespace
