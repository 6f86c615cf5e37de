// Dword times: moving by minutes across midnight and days, differences, and
// the text formats.
#include <gtest/gtest.h>

#include <string>

#include "sim/receiver.h"
#include "support/time.h"
#include "tests/testlib/receiver_fixture.h"

namespace {

constexpr word kDay = 61000;  // an MJD in 2025

// Packs MJD, hour and minute through makeDwordTime; constexpr so the case tables below can be
// built from it.
constexpr dword at(word mjd, byte hour, byte minute) {
  return makeDwordTime(mjd, hour, minute);
}

struct AddCase {
  const char* name;
  dword time;
  int minutes;
  dword expected;
};

void PrintTo(const AddCase& c, std::ostream* out) {
  *out << c.name;
}

// Minutes wrap at 60 and hours at 24, carrying into or borrowing from the MJD: 23:30 plus 45 is
// 00:15 next day. Going back 1441 from 00:00 first loses a whole day to kDay - 1 at 00:00, then
// one more minute reaches kDay - 2 at 23:59.
const AddCase kAddCases[] = {
    {"forward_past_midnight", at(kDay, 23, 30), 45, at(kDay + 1, 0, 15)},
    {"back_past_midnight", at(kDay, 0, 10), -20, at(kDay - 1, 23, 50)},
    {"nothing", at(kDay, 12, 0), 0, at(kDay, 12, 0)},
    {"carry_one_minute", at(kDay, 10, 59), 1, at(kDay, 11, 0)},
    {"borrow_one_hour_and_minute", at(kDay, 10, 0), -61, at(kDay, 8, 59)},
    {"last_minute_of_previous_day", at(kDay, 0, 0), -1, at(kDay - 1, 23, 59)},
    {"days_forward", at(kDay, 12, 0), 3 * 1440 + 61, at(kDay + 3, 13, 1)},
    // More than a day back borrows as many days as needed.
    {"days_back", at(kDay, 12, 0), -3 * 1440, at(kDay - 3, 12, 0)},
    {"one_day_and_a_minute_back", at(kDay, 0, 0), -1441, at(kDay - 2, 23, 59)},
    {"week_back_across_midnight", at(kDay, 0, 30), -(7 * 1440 + 45), at(kDay - 8, 23, 45)},
};

class AddTimeTest : public ::testing::TestWithParam<AddCase> {};

TEST_P(AddTimeTest, MovesByMinutes) {
  EXPECT_EQ(AddTime(GetParam().time, GetParam().minutes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, AddTimeTest, ::testing::ValuesIn(kAddCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct DiffCase {
  const char* name;
  dword from, to;
  int expected;
};

void PrintTo(const DiffCase& c, std::ostream* out) {
  *out << c.name;
}

// TimeDiff gives to minus from in minutes, negative when to is earlier: 10:45 to 09:50 next day is
// 1440 - 55 = 1385, and two and a half days is 2 * 1440 + 720 = 3600.
const DiffCase kDiffCases[] = {
    {"across_midnight", at(kDay, 23, 50), at(kDay + 1, 0, 10), 20},
    {"across_midnight_reversed", at(kDay + 1, 0, 10), at(kDay, 23, 50), -20},
    {"same", at(kDay, 8, 8), at(kDay, 8, 8), 0},
    {"one_minute_back", at(kDay, 10, 30), at(kDay, 10, 29), -1},
    {"borrow_hour_and_day", at(kDay, 10, 45), at(kDay + 1, 9, 50), 1385},
    {"two_and_a_half_days", at(kDay, 0, 0), at(kDay + 2, 12, 0), 3600},
};

class TimeDiffTest : public ::testing::TestWithParam<DiffCase> {};

TEST_P(TimeDiffTest, CountsMinutes) {
  EXPECT_EQ(TimeDiff(GetParam().from, GetParam().to), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TimeDiffTest, ::testing::ValuesIn(kDiffCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TimeArithmetic, DiffUndoesAdd) {
  // Starts at both ends and the middle of the day make the additions cross midnight in both
  // directions.
  for (const dword start : {at(kDay, 0, 0), at(kDay, 0, 1), at(kDay, 12, 30), at(kDay, 23, 59)}) {
    // Steps of 7 from -4000 to 4000 reach nearly three days either way and hit many hour and
    // minute combinations.
    for (int minutes = -4000; minutes <= 4000; minutes += 7) {
      const dword moved = AddTime(start, minutes);
      // AddTime must keep hour and minute in range, and TimeDiff must recover exactly the minutes
      // added.
      ASSERT_LT(hourOf(moved), 24) << minutes;
      ASSERT_LT(minuteOf(moved), 60) << minutes;
      ASSERT_EQ(TimeDiff(start, moved), minutes) << std::hex << start << std::dec << " " << minutes;
    }
  }
}

struct FormatCase {
  int format;
  const char* expected;
};

void PrintTo(const FormatCase& c, std::ostream* out) {
  *out << "format " << c.format;
}

class TimeFormatTest : public ReceiverTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(TimeFormatTest, WritesThePattern) {
  // The second argument, 4, is printed as the seconds by formats 2 and 5.
  const dword time = at(static_cast<word>(sim::mjdFromDate(2026, 3, 9)), 7, 5);
  EXPECT_STREQ(TimeFormat(time, 4, GetParam().format), GetParam().expected);
}

// Formats 1 to 6 each have a pattern; 0, 7 and -1 must give an empty string, since EXPECT_STREQ
// tells "" and null apart.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimeFormatTest,
    ::testing::Values(FormatCase{1, "07:05"}, FormatCase{2, "07:05:04"},
                      FormatCase{3, "2026-03-09"}, FormatCase{4, "2026-03-09 07:05"},
                      FormatCase{5, "2026-03-09 07:05:04"}, FormatCase{6, "20260309_0705"},
                      FormatCase{0, ""}, FormatCase{7, ""}, FormatCase{-1, ""}),
    [](const auto& info) {
      const int f = info.param.format;
      // Test names allow only letters, digits and underscores, so -1 is spelled out.
      return f < 0 ? std::string("format_minus_1") : "format_" + std::to_string(f);
    });

class TimeFormatNoDateTest : public ReceiverTest {};

TEST_F(TimeFormatNoDateTest, DatePartsAreZero) {
  // MJD 0 prints every date part as zeros, with the time still written.
  EXPECT_STREQ(TimeFormat(at(0, 21, 15), 0, 4), "0000-00-00 21:15");
  EXPECT_STREQ(TimeFormat(at(0, 21, 15), 0, 6), "00000000_2115");
}

}  // namespace
