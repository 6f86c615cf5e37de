// Daylight saving: the transitions of a rule, the three rules and their
// choice through "DST.ini", and the conversions between UTC and local time.
#include <gtest/gtest.h>

#include <string>

#include "sim/disk.h"
#include "sim/flash_time.h"
#include "sim/receiver.h"
#include "sim/setup.h"
#include "sim/tap_table.h"
#include "support/dirstack.h"
#include "support/dst.h"
#include "support/ini.h"
#include "support/time.h"
#include "tests/testlib/receiver_fixture.h"

namespace {

// Tests the daylight-saving code on a simulated receiver: transition dates from week, weekday and
// month rules, parsing of rule strings, the standard offset and summer flag from the flash time
// settings, and conversions between UTC and local time under the Europe, Manual and firmware
// rules. Before each test, DstTest sets a satellite system type, writes a matching firmware
// description and fixes now at 2026-07-01 12:00, and it closes any INI file afterwards.
// Transitions computed from reference 0 and manual rules read from DST.ini therefore start from
// the same moment in every test. The Manual tests write DST.ini before the first conversion, and
// that conversion is where the rule is seen to change.
constexpr const char kDstIni[] = "/mnt/hd/ProgramFiles/Settings/DST.ini";

// Builds a packed date-time by turning the calendar date into an MJD day number; month and day are
// 1-based, so dt(2026, 3, 29, 2, 0) is 02:00 on 29 March 2026.
dword dt(int year, int month, int day, int hour, int minute) {
  return makeDwordTime(static_cast<word>(sim::mjdFromDate(year, month, day)),
                       static_cast<byte>(hour), static_cast<byte>(minute));
}

// Formats a packed time as YYYY-MM-DD hh:mm, so a failed EXPECT_EQ prints readable dates rather
// than raw dwords; the weekday from dateFromMjd is read and not used.
std::string text(dword time) {
  int y, m, d, w;
  sim::dateFromMjd(mjdOf(time), &y, &m, &d, &w);
  char out[32];
  std::snprintf(out, sizeof out, "%04d-%02d-%02d %02d:%02d", y, m, d, hourOf(time), minuteOf(time));
  return out;
}

// A satellite receiver whose flash time settings say `offset` and `mode`.
class DstTest : public ReceiverTest {
 protected:
  // Fixes the receiver family and the clock for every test: system type 5 is one for which flash
  // time settings exist (see the TimeZoneTest cases), and the firmware description is rewritten to
  // match it.
  void SetUp() override {
    ReceiverTest::SetUp();
    receiver().settings.systemType = 5;
    sim::writeFirmwareDat();
    // Seconds counted from MJD day 0: the day number times 86400 plus 12 hours gives 2026-07-01
    // 12:00, which the code takes as now whenever a reference of 0 is passed.
    sim::setLocalTime(static_cast<std::int64_t>(sim::mjdFromDate(2026, 7, 1)) * 86400 + 12 * 3600);
  }
  void TearDown() override {
    // Closes any INI file the code under test left open before the base fixture's own teardown
    // runs.
    INICloseFile();
    ReceiverTest::TearDown();
  }
  // Writes the standard UTC offset in minutes and the DST mode into the flash settings; as
  // TimeZoneTest shows, mode 3 reports summer time and modes 0 and 2 do not.
  static void zone(int offset, int mode) {
    sim::setFlashUtcOffset(offset);
    sim::setFlashDstMode(mode);
  }
};

// ---- Transitions of a rule ----

struct NextCase {
  byte week, weekday, month;
  int year;
  int expectedDay;  // of `month` in `year`
};

void PrintTo(const NextCase& c, std::ostream* out) {
  *out << "week " << int{c.week} << " weekday " << int{c.weekday} << " of " << c.year << "-"
       << int{c.month};
}

class NextTransitionTest : public DstTest, public ::testing::WithParamInterface<NextCase> {};

// Every case uses 02:30 as the time of day, so only the date can differ; for example, week 5
// weekday 6 in March 2026 gives the 29th, because 1 March is a Sunday and the Sundays fall on 1,
// 8, 15, 22 and 29.
TEST_P(NextTransitionTest, FindsTheWeekdayOfTheMonth) {
  const NextCase& c = GetParam();
  EXPECT_EQ(
      text(DST_GetNextTransition(c.week, c.weekday, c.month, 2, 30, static_cast<word>(c.year))),
      text(dt(c.year, c.month, c.expectedDay, 2, 30)));
}

// Weekdays: 0 Monday to 6 Sunday; week 5 is the last.
INSTANTIATE_TEST_SUITE_P(
    Cases, NextTransitionTest,
    ::testing::Values(NextCase{5, 6, 3, 2026, 29},   // last Sunday of March
                      NextCase{5, 6, 10, 2026, 25},  // last Sunday of October
                      NextCase{1, 6, 3, 2026, 1},    // the 1st is that weekday
                      NextCase{2, 6, 3, 2026, 8},    //
                      NextCase{4, 6, 3, 2026, 22},   //
                      NextCase{1, 0, 3, 2026, 2},    // first Monday after a Sunday 1st
                      NextCase{5, 6, 10, 2027, 31},  // the last day of the month
                      NextCase{5, 6, 2, 2026, 22},   // only four Sundays: week 5 is the 4th
                      NextCase{5, 0, 2, 2026, 23},   //
                      NextCase{5, 1, 2, 2028, 29},   // leap day
                      NextCase{5, 6, 12, 2026, 27},  //
                      NextCase{0, 6, 3, 2026, 1}),   // week 0 counts as the first
    [](const auto& info) {
      // Builds names like week5_weekday6_2026_3; gtest needs each name to be unique, so no two
      // cases may share week, weekday, year and month.
      const NextCase& c = info.param;
      return "week" + std::to_string(c.week) + "_weekday" + std::to_string(c.weekday) + "_" +
             std::to_string(c.year) + "_" + std::to_string(c.month);
    });

// hour is the transition hour, and the minute is always 0; reference is where the search starts,
// and 0 means now.
struct CalcCase {
  const char* name;
  byte week, weekday, month, hour;
  dword reference;
  dword expected;
};

void PrintTo(const CalcCase& c, std::ostream* out) {
  *out << c.name;
}

class CalcTransitionTest : public DstTest, public ::testing::WithParamInterface<CalcCase> {};

// The result is the first transition at or after the reference: a reference equal to the
// transition returns that transition, while one a minute later moves on a year, so just_after at
// 2026-03-29 02:01 gives 2027-03-28 02:00.
TEST_P(CalcTransitionTest, TakesTheFirstAtOrAfterTheReference) {
  const CalcCase& c = GetParam();
  EXPECT_EQ(text(DST_CalcTransition(c.week, c.weekday, c.month, c.hour, 0, c.reference)),
            text(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CalcTransitionTest,
    ::testing::Values(
        CalcCase{"earlier_month_next_year", 5, 6, 3, 2, dt(2026, 7, 1, 12, 0),
                 dt(2027, 3, 28, 2, 0)},
        CalcCase{"later_month_same_year", 5, 6, 3, 2, dt(2026, 1, 15, 0, 0), dt(2026, 3, 29, 2, 0)},
        CalcCase{"just_before", 5, 6, 3, 2, dt(2026, 3, 29, 1, 59), dt(2026, 3, 29, 2, 0)},
        CalcCase{"exactly_at", 5, 6, 3, 2, dt(2026, 3, 29, 2, 0), dt(2026, 3, 29, 2, 0)},
        CalcCase{"just_after", 5, 6, 3, 2, dt(2026, 3, 29, 2, 1), dt(2027, 3, 28, 2, 0)},
        CalcCase{"same_month_earlier_day", 5, 6, 10, 3, dt(2026, 10, 2, 0, 0),
                 dt(2026, 10, 25, 3, 0)},
        CalcCase{"december_to_october", 5, 6, 10, 3, dt(2026, 12, 1, 0, 0), dt(2027, 10, 31, 3, 0)},
        // Reference 0 is now (2026-07-01 12:00).
        CalcCase{"now", 5, 6, 10, 3, 0, dt(2026, 10, 25, 3, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

struct RuleCase {
  const char* name;
  const char* rule;
  dword expected;  // with reference 2026-01-10 00:00
};

void PrintTo(const RuleCase& c, std::ostream* out) {
  *out << c.name;
}

class ProcessRuleTest : public DstTest, public ::testing::WithParamInterface<RuleCase> {};

// written starts at a sentinel, which shows that the out parameter is assigned on failure too:
// every bad rule returns 0 and also writes 0.
TEST_P(ProcessRuleTest, ParsesAndClamps) {
  dword written = 12345;
  const dword result = DST_ProcessRule(GetParam().rule, &written, dt(2026, 1, 10, 0, 0));
  EXPECT_EQ(text(result), text(GetParam().expected));
  EXPECT_EQ(written, result);
}

// A rule needs four comma-separated fields, the last as hh:mm; blanks and a one-digit hour are
// accepted. Values that are too large give the same date as the last Sunday of December 2026, the
// 27th, instead of failing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProcessRuleTest,
    ::testing::Values(RuleCase{"last_sunday_of_october", "5,6,10,03:00", dt(2026, 10, 25, 3, 0)},
                      RuleCase{"large_values_clamped", "9,9,13,02:00", dt(2026, 12, 27, 2, 0)},
                      RuleCase{"blanks_and_one_digit_hour", " 1, 6, 3, 2:30",
                               dt(2026, 3, 1, 2, 30)},
                      RuleCase{"null", nullptr, 0}, RuleCase{"empty", "", 0},
                      RuleCase{"three_numbers", "5,6,10", 0}, RuleCase{"no_minute", "5,6,10,03", 0},
                      RuleCase{"wrong_separators", "5;6;10;03:00", 0},
                      RuleCase{"letters", "last,sun", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The flash time settings ----

struct ZoneCase {
  // expectedResult is what GetCurrentTimeZone returns; expectedOffset and expectedDst are what it
  // writes through its pointers.
  const char* name;
  dword systemType;
  int offset, mode;
  int expectedResult, expectedOffset, expectedDst;
};

void PrintTo(const ZoneCase& c, std::ostream* out) {
  *out << c.name;
}

class TimeZoneTest : public DstTest, public ::testing::WithParamInterface<ZoneCase> {};

// offset and dst start at 999, which shows that both are written even when the call returns 0: the
// family without flash settings reports offset 0 and dst 0. A second call with null pointers must
// give the same result.
TEST_P(TimeZoneTest, ReportsTheStandardOffset) {
  const ZoneCase& c = GetParam();
  // The system type changes per case, so the firmware description is written again before the
  // flash settings are set.
  receiver().settings.systemType = c.systemType;
  sim::writeFirmwareDat();
  zone(c.offset, c.mode);
  int offset = 999, dst = 999;
  EXPECT_EQ(GetCurrentTimeZone(&offset, &dst), c.expectedResult);
  EXPECT_EQ(offset, c.expectedOffset);
  EXPECT_EQ(dst, c.expectedDst);
  EXPECT_EQ(GetCurrentTimeZone(nullptr, nullptr), c.expectedResult);
}

// The offset reported is always the standard one, never the summer one: cable_west_summer still
// gives -300, with dst 1.
INSTANTIATE_TEST_SUITE_P(Cases, TimeZoneTest,
                         ::testing::Values(ZoneCase{"satellite_standard", 5, 60, 0, 1, 60, 0},
                                           ZoneCase{"terrestrial_summer", 6, 60, 3, 1, 60, 1},
                                           ZoneCase{"cable_west", 7, -300, 0, 1, -300, 0},
                                           ZoneCase{"cable_west_summer", 7, -300, 3, 1, -300, 1},
                                           ZoneCase{"mode_2_is_not_on", 5, 60, 2, 1, 60, 0},
                                           ZoneCase{"other_family_has_none", 1, 60, 3, 0, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Conversions ----

struct ConvertCase {
  const char* name;
  int standardOffset;
  dword utc;
  dword local;
  // Total minutes from UTC to local time at that instant: the standard offset, plus 60 during
  // summer time.
  int offset;
  bool backwards;  // LocalTime2UTC(local) gives utc back (not in the repeated hour)
};

void PrintTo(const ConvertCase& c, std::ostream* out) {
  *out << c.name;
}

class EuropeTest : public DstTest, public ::testing::WithParamInterface<ConvertCase> {};

// The flash DST mode is 0 here, so any summer time comes only from the Europe rule set on the next
// line.
TEST_P(EuropeTest, ConvertsWithTheEuropeanRule) {
  const ConvertCase& c = GetParam();
  zone(c.standardOffset, 0);
  DST_SetDSTRule(kDSTRuleEurope);
  int offset = 999;
  EXPECT_EQ(text(UTC2LocalTime(c.utc, &offset)), text(c.local));
  EXPECT_EQ(offset, c.offset);
  // Local times in the hour repeated at the end of summer have two UTC times, so those cases check
  // only the forward conversion: local 02:59 on 2026-10-25 is 00:59 UTC at offset 120 and 01:59
  // UTC at offset 60.
  if (c.backwards) {
    offset = 999;
    EXPECT_EQ(text(LocalTime2UTC(c.local, &offset)), text(c.utc));
    EXPECT_EQ(offset, c.offset);
  }
}

// Summer time starts and ends at 01:00 UTC in every European zone.
INSTANTIATE_TEST_SUITE_P(
    Cases, EuropeTest,
    ::testing::Values(
        ConvertCase{"central_july", 60, dt(2026, 7, 15, 12, 0), dt(2026, 7, 15, 14, 0), 120, true},
        ConvertCase{"central_january", 60, dt(2026, 1, 15, 12, 0), dt(2026, 1, 15, 13, 0), 60,
                    true},
        ConvertCase{"central_before_start", 60, dt(2026, 3, 29, 0, 59), dt(2026, 3, 29, 1, 59), 60,
                    true},
        ConvertCase{"central_at_start", 60, dt(2026, 3, 29, 1, 0), dt(2026, 3, 29, 3, 0), 120,
                    true},
        ConvertCase{"central_before_end", 60, dt(2026, 10, 25, 0, 59), dt(2026, 10, 25, 2, 59), 120,
                    false},
        ConvertCase{"central_at_end", 60, dt(2026, 10, 25, 1, 0), dt(2026, 10, 25, 2, 0), 60, true},
        ConvertCase{"western_july", 0, dt(2026, 7, 15, 12, 0), dt(2026, 7, 15, 13, 0), 60, true},
        ConvertCase{"western_at_start", 0, dt(2026, 3, 29, 1, 0), dt(2026, 3, 29, 2, 0), 60, true},
        ConvertCase{"eastern_before_end", 120, dt(2026, 10, 25, 0, 30), dt(2026, 10, 25, 3, 30),
                    180, false},
        ConvertCase{"new_year", 60, dt(2026, 12, 31, 23, 30), dt(2027, 1, 1, 0, 30), 60, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Uses the same ConvertCase table as EuropeTest, but the rule comes from the DST.ini that each
// test writes.
class ManualTest : public DstTest, public ::testing::WithParamInterface<ConvertCase> {};

// Rules in local standard time: summer time from the last Sunday of March
// 02:00 to the last Sunday of October 02:00; now is 2026-07-01.
TEST_P(ManualTest, ConvertsWithTheRulesOfDstIni) {
  const ConvertCase& c = GetParam();
  ASSERT_TRUE(sim::writeDiskFile(
      kDstIni, "DefaultRule=Manual\r\nDSTStartRule=5,6,3,02:00\r\nDSTEndRule=5,6,10,02:00\r\n"));
  zone(c.standardOffset, 0);
  int offset = 999;
  EXPECT_EQ(text(UTC2LocalTime(c.utc, &offset)), text(c.local));
  EXPECT_EQ(offset, c.offset);
  // The conversion itself read DST.ini and switched the rule to Manual.
  EXPECT_EQ(DSTRule, kDSTRuleManual);
  // The saved transitions are the next of each at or after now, moved from local standard time to
  // UTC: with now 2026-07-01, the next start is 2027-03-28 02:00 local, which is 01:00 UTC at
  // offset 60, while the end is still ahead in October 2026.
  EXPECT_EQ(text(DSTStartUTCsaved), text(AddTime(dt(2027, 3, 28, 2, 0), -c.standardOffset)));
  EXPECT_EQ(text(DSTEndUTCsaved), text(AddTime(dt(2026, 10, 25, 2, 0), -c.standardOffset)));
  if (c.backwards) {
    // LocalTime2UTC accepts a null offset pointer.
    EXPECT_EQ(text(LocalTime2UTC(c.local, nullptr)), text(c.utc));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ManualTest,
    ::testing::Values(
        ConvertCase{"summer", 60, dt(2026, 7, 15, 12, 0), dt(2026, 7, 15, 14, 0), 120, true},
        ConvertCase{"winter", 60, dt(2026, 12, 15, 12, 0), dt(2026, 12, 15, 13, 0), 60, true},
        ConvertCase{"before_end", 60, dt(2026, 10, 25, 0, 59), dt(2026, 10, 25, 2, 59), 120, false},
        ConvertCase{"at_end", 60, dt(2026, 10, 25, 1, 0), dt(2026, 10, 25, 2, 0), 60, true},
        ConvertCase{"other_zone", -300, dt(2026, 7, 15, 12, 0), dt(2026, 7, 15, 8, 0), -240, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A Manual rule with no start or end key treats every date as summer, so January 12:00 UTC becomes
// 14:00, an offset of 120 minutes.
TEST_F(DstTest, ManualRuleWithoutTransitionsIsAlwaysSummer) {
  ASSERT_TRUE(sim::writeDiskFile(kDstIni, "DefaultRule=manual\r\n"));
  int offset = 0;
  EXPECT_EQ(text(UTC2LocalTime(dt(2026, 1, 15, 12, 0), &offset)), text(dt(2026, 1, 15, 14, 0)));
  EXPECT_EQ(offset, 120);
}

TEST_F(DstTest, ManualTransitionsAreKeptUntilTheStartHasPassed) {
  ASSERT_TRUE(sim::writeDiskFile(
      kDstIni, "DefaultRule=manual\r\nDSTStartRule=5,6,3,02:00\r\nDSTEndRule=5,6,10,02:00\r\n"));
  dword start = 0, end = 0;
  DST_GetTransitions_Manual(&start, &end);
  // With now 2026-07-01, the next start is the last Sunday of March 2027, the 28th, at 02:00
  // local, which is one hour earlier in UTC.
  EXPECT_EQ(text(start), text(dt(2027, 3, 28, 1, 0)));
  // A changed file is not read again while now lies before the saved start...
  ASSERT_TRUE(sim::writeDiskFile(
      kDstIni, "DefaultRule=manual\r\nDSTStartRule=1,6,4,02:00\r\nDSTEndRule=1,6,9,02:00\r\n"));
  DST_GetTransitions_Manual(&start, &end);
  EXPECT_EQ(text(start), text(dt(2027, 3, 28, 1, 0)));
  // ...but once it has passed.
  sim::setLocalTime(static_cast<std::int64_t>(sim::mjdFromDate(2027, 3, 29)) * 86400);
  DST_GetTransitions_Manual(&start, &end);
  // The new rules give the first Sunday of April 2027 (the 4th) and of September (the 5th), each
  // at 02:00 local and 01:00 UTC.
  EXPECT_EQ(text(start), text(dt(2027, 4, 4, 1, 0)));
  EXPECT_EQ(text(end), text(dt(2027, 9, 5, 1, 0)));
}

struct FirmwareCase {
  const char* name;
  dword systemType;
  int mode;
  dword local;  // of 2026-01-15 12:00 UTC
  int offset;
};

void PrintTo(const FirmwareCase& c, std::ostream* out) {
  *out << c.name;
}

class FirmwareRuleTest : public DstTest, public ::testing::WithParamInterface<FirmwareCase> {};

// Without "DST.ini" the firmware converts; its flash settings say 60 minutes.
TEST_P(FirmwareRuleTest, UsesTheFirmwareConversion) {
  const FirmwareCase& c = GetParam();
  receiver().settings.systemType = c.systemType;
  sim::writeFirmwareDat();
  // The flash offset is 60 in every case, and the mode alone decides summer: mode 3 adds 60
  // minutes even in January.
  zone(60, c.mode);
  int offset = 999;
  EXPECT_EQ(text(UTC2LocalTime(dt(2026, 1, 15, 12, 0), &offset)), text(c.local));
  EXPECT_EQ(offset, c.offset);
  // With no DST.ini, the rule falls back to Firmware.
  EXPECT_EQ(DSTRule, kDSTRuleFirmware);
  offset = 999;
  EXPECT_EQ(text(LocalTime2UTC(c.local, &offset)), text(dt(2026, 1, 15, 12, 0)));
  EXPECT_EQ(offset, 999);  // the firmware rule does not report it
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FirmwareRuleTest,
    ::testing::Values(FirmwareCase{"standard", 5, 0, dt(2026, 1, 15, 13, 0), 60},
                      FirmwareCase{"summer", 5, 3, dt(2026, 1, 15, 14, 0), 120},
                      // No flash settings: 60 minutes are assumed; the firmware
                      // still converts with its own.
                      FirmwareCase{"no_flash_settings", 1, 0, dt(2026, 1, 15, 13, 0), 60}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Choosing the rule ----

struct ChoiceCase {
  const char* name;
  const char* file;  // null: no DST.ini
  dword rule;
};

void PrintTo(const ChoiceCase& c, std::ostream* out) {
  *out << c.name;
}

class RuleChoiceTest : public DstTest, public ::testing::WithParamInterface<ChoiceCase> {};

// The key DefaultRule matches in any case and the value matches whole in any case; a trailing
// space, a word other than europe or manual, a commented line or a missing key all leave Firmware.
// A bare newline ends a line as well as CR LF does.
TEST_P(RuleChoiceTest, ReadsDefaultRule) {
  if (GetParam().file != nullptr) {
    ASSERT_TRUE(sim::writeDiskFile(kDstIni, GetParam().file));
  }
  EXPECT_EQ(DST_GetDefaultDSTRule(), GetParam().rule);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RuleChoiceTest,
    ::testing::Values(ChoiceCase{"no_file", nullptr, kDSTRuleFirmware},
                      ChoiceCase{"europe", "DefaultRule=europe\r\n", kDSTRuleEurope},
                      ChoiceCase{"europe_upper_case", "DefaultRule=EUROPE\r\n", kDSTRuleEurope},
                      ChoiceCase{"byte_order_mark",
                                 "\xEF\xBB\xBF"
                                 "DefaultRule=europe\r\n",
                                 kDSTRuleEurope},
                      ChoiceCase{"manual_any_case_key", "defaultrule=Manual\n", kDSTRuleManual},
                      ChoiceCase{"trailing_space", "DefaultRule=europe \r\n", kDSTRuleFirmware},
                      ChoiceCase{"other_word", "DefaultRule=firmware\r\n", kDSTRuleFirmware},
                      ChoiceCase{"commented", "#DefaultRule=europe\r\n", kDSTRuleFirmware},
                      ChoiceCase{"no_key", "DSTStartRule=5,6,3,02:00\r\n", kDSTRuleFirmware}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DstTest, ReadingDstIniLeavesAnOpenFileAndTheDirectoryAlone) {
  ASSERT_TRUE(sim::writeDiskFile(kDstIni, "DefaultRule=europe\r\n"));
  ASSERT_TRUE(sim::writeDiskFile("/mnt/hd/DataFiles/Other.ini", "Mine=4\r\n"));
  sim::setCurrentDir("/DataFiles");
  // Opening with an empty second argument finds Other.ini in the current directory, as the return
  // value shows.
  ASSERT_EQ(INIOpenFile("Other.ini", ""), kINIPlaceCurrentDir);
  EXPECT_EQ(DST_GetDefaultDSTRule(), kDSTRuleEurope);
  dword start = 0, end = 0;
  DST_GetTransitions_Manual(&start, &end);
  // The caller's INI file is still the one being read, even though the DST code opened and read
  // DST.ini in between.
  EXPECT_EQ(INIGetInt("Mine", 0, 0, 9), 4);
  char dir[200];
  HDD_TAP_GetCurrentDir(dir);
  EXPECT_STREQ(dir, "/DataFiles");
}

// DST_SetDSTRule leaves DSTRule as it was for a value that is not a known rule; 7 is such a value
// here.
TEST_F(DstTest, SetRuleIgnoresUnknownRules) {
  DST_SetDSTRule(kDSTRuleEurope);
  DST_SetDSTRule(7);
  EXPECT_EQ(DSTRule, kDSTRuleEurope);
}

}  // namespace
