// The timed-event scheduler: registration limits, reuse of entries, the
// schedule after busy periods and across the tick counter's wrap, one-shot
// entries, callback results, and moving the program's entries to new settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "config/settings.h"
#include "core/cron.h"
#include "core/globals.h"
#include "platform/tap_api.h"
#include "tests/testlib/receiver_fixture.h"

namespace {

struct CronRun {
  int id;
  dword tick;
};
std::vector<CronRun> runs;
dword results[4];  // what each recorder returns

template <int Id>
dword recorder() {
  runs.push_back({Id, TAP_GetTick()});
  return results[Id];
}

class CronTest : public ReceiverTest {
 protected:
  void SetUp() override {
    ReceiverTest::SetUp();
    ASSERT_TRUE(startPlugin());
    cronUnregisterAllEvents();  // the scheduler's own behaviour, without the program's entries
    runs.clear();
    for (dword& r : results) r = 0;
  }

  /// One idle event at `tick` (time may jump: a busy firmware sends none meanwhile).
  void idleAt(std::uint64_t tick) {
    receiver().tick = tick;
    event(EVT_IDLE, 0);
  }

  static std::vector<dword> ticksOf(int id) {
    std::vector<dword> ticks;
    for (const CronRun& r : runs)
      if (r.id == id) ticks.push_back(r.tick);
    return ticks;
  }

  static dword nextOf(int index) {
    dword next = 0;
    EXPECT_EQ(cronGetEvent(index, nullptr, &next), 1);
    return next;
  }
};

TEST_F(CronTest, RegistrationsThatAreRefused) {
  EXPECT_EQ(cronRegisterEvent(0, 100, &recorder<0>), -1) << "frequency 0";
  EXPECT_EQ(cronRegisterEvent(100, 100, nullptr), -1) << "no callback";
  EXPECT_EQ(cronItemCount, 0);
  for (int i = 0; i < kCronEntries; i++) EXPECT_EQ(cronRegisterEvent(100, 0, &recorder<0>), i);
  EXPECT_EQ(cronRegisterEvent(100, 0, &recorder<1>), -1) << "eleventh";
  EXPECT_EQ(cronItemCount, kCronEntries);
}

TEST_F(CronTest, FreedEntryIsReusedLowestFirst) {
  receiver().tick = 1000;
  ASSERT_EQ(cronRegisterEvent(500, 0, &recorder<0>), 0);
  ASSERT_EQ(cronRegisterEvent(-1, 1200, &recorder<1>), 1);
  ASSERT_EQ(cronRegisterEvent(-1, 1300, &recorder<1>), 2);
  ASSERT_EQ(cronRegisterEvent(500, 0, &recorder<0>), 3);
  EXPECT_EQ(nextOf(0), 1500u) << "without a first tick: now + |frequency|";
  idleAt(1300);  // both one-shot entries run and free their entries
  EXPECT_EQ(cronItemCount, 2);
  EXPECT_EQ(cronRegisterEvent(100, 0, &recorder<2>), 1);
  EXPECT_EQ(cronRegisterEvent(100, 0, &recorder<2>), 2);
  EXPECT_EQ(cronRegisterEvent(100, 0, &recorder<2>), 4);
}

TEST_F(CronTest, MissedRunsAreSkippedAfterABusyPeriod) {
  const struct {
    dword busyUntil;
    dword expectedNext;
  } cases[] = {
      {1000, 2000},  // on time
      {1005, 2000},  // a little late: the schedule keeps its grid
      {7000, 8000},  // exactly on a later multiple: that run is the one made now
      {7350, 8000}, {86401000, 86402000},  // a whole day without idle events
  };
  for (const auto& c : cases) {
    cronUnregisterAllEvents();
    runs.clear();
    receiver().tick = 0;
    ASSERT_EQ(cronRegisterEvent(1000, 1000, &recorder<0>), 0);
    idleAt(c.busyUntil);
    EXPECT_EQ(runs.size(), 1u) << "busy until " << c.busyUntil;
    EXPECT_EQ(nextOf(0), c.expectedNext) << "busy until " << c.busyUntil;
    idleAt(c.expectedNext - 1);
    EXPECT_EQ(runs.size(), 1u) << "no catching up, busy until " << c.busyUntil;
    idleAt(c.expectedNext);
    EXPECT_EQ(runs.size(), 2u) << "busy until " << c.busyUntil;
  }
}

TEST_F(CronTest, PeriodicEntryRunsOnItsGridWithIdleEvents) {
  receiver().tick = 0;
  ASSERT_EQ(cronRegisterEvent(1000, 10, &recorder<0>), 0);
  advance(3500);
  EXPECT_EQ(ticksOf(0), (std::vector<dword>{10, 1010, 2010, 3010}));
}

TEST_F(CronTest, OneShotEntryRunsExactlyOnce) {
  receiver().tick = 2000;
  results[0] = 0;  // even a callback asking to stay is run once only
  ASSERT_EQ(cronRegisterEvent(-1, 2050, &recorder<0>), 0);
  advance(40);
  EXPECT_TRUE(runs.empty());
  advance(20);
  advance(100000);
  EXPECT_EQ(ticksOf(0), std::vector<dword>{2050});
  EXPECT_EQ(cronItemCount, 0);
  EXPECT_EQ(cronGetEvent(0, nullptr, nullptr), 0);
}

TEST_F(CronTest, CallbackResultChoosesTheNextIntervalOnly) {
  const struct {
    dword result;
    bool stays;
    dword expectedNext;
  } cases[] = {
      {0, true, 2000},         // keep the frequency
      {250, true, 1250},       // one shorter interval
      {5000, true, 6000},      // one longer interval
      {0xFFFFFFFF, false, 0},  // unregister
  };
  for (const auto& c : cases) {
    cronUnregisterAllEvents();
    receiver().tick = 0;
    results[0] = c.result;
    ASSERT_EQ(cronRegisterEvent(1000, 1000, &recorder<0>), 0);
    idleAt(1000);
    sdword frequency = 0;
    dword next = 0;
    ASSERT_EQ(cronGetEvent(0, &frequency, &next), c.stays ? 1 : 0) << c.result;
    EXPECT_EQ(cronItemCount, c.stays ? 1 : 0) << c.result;
    if (!c.stays) continue;
    EXPECT_EQ(next, c.expectedNext) << c.result;
    EXPECT_EQ(frequency, 1000) << "the stored frequency stays, result " << c.result;
  }
}

// Registers a one-shot entry 50 ticks on, the first time it runs, as the
// overlay does from within a callback.
dword registeringCallback() {
  runs.push_back({3, TAP_GetTick()});
  if (std::count_if(runs.begin(), runs.end(), [](const CronRun& r) { return r.id == 3; }) == 1)
    cronRegisterEvent(-1, TAP_GetTick() + 50, &recorder<1>);
  return 0;
}

TEST_F(CronTest, CallbackMayRegisterAnotherEntry) {
  receiver().tick = 0;
  ASSERT_EQ(cronRegisterEvent(-1, 5, &recorder<2>), 0);  // frees entry 0 in the same pass
  ASSERT_EQ(cronRegisterEvent(100, 10, &registeringCallback), 1);
  advance(400);
  EXPECT_EQ(ticksOf(2), std::vector<dword>{10});
  EXPECT_EQ(ticksOf(3), (std::vector<dword>{10, 110, 210, 310}));
  EXPECT_EQ(ticksOf(1), std::vector<dword>{60}) << "in the entry freed earlier in the same pass";
  EXPECT_EQ(cronItemCount, 1);
  EXPECT_EQ(nextOf(1), 410u);
}

TEST_F(CronTest, ModifyAndGetCheckTheIndex) {
  ASSERT_EQ(cronRegisterEvent(100, 500, &recorder<0>), 0);
  ASSERT_EQ(cronRegisterEvent(100, 500, &recorder<0>), 1);
  ASSERT_EQ(cronRegisterEvent(-1, 1, &recorder<0>), 2);
  idleAt(10);  // frees entry 2
  for (int index : {-1, 2, 3, 9, 10, 11, 1 << 30}) {
    sdword frequency = 7;
    dword next = 7;
    EXPECT_EQ(cronGetEvent(index, &frequency, &next), 0) << index;
    EXPECT_EQ(frequency, 7) << index;
    EXPECT_EQ(cronModifyEvent(index, 300, 900), 0) << index;
  }
  EXPECT_EQ(cronModifyEvent(1, 0, 900), 0) << "frequency 0 would never advance";
  EXPECT_EQ(cronModifyEvent(1, 300, 900), 1);
  sdword frequency = 0;
  dword next = 0;
  EXPECT_EQ(cronGetEvent(1, &frequency, &next), 1);
  EXPECT_EQ(frequency, 300);
  EXPECT_EQ(next, 900u);
  EXPECT_EQ(cronGetEvent(1, nullptr, nullptr), 1);
  EXPECT_EQ(cronItemCount, 2);
}

TEST_F(CronTest, RunsOnScheduleAcrossTheTickCounterWrap) {
  const std::uint64_t wrap = 0x100000000ull;
  receiver().tick = wrap - 1024;
  ASSERT_EQ(cronRegisterEvent(1000, 0, &recorder<0>), 0);
  advance(2600);  // past the wrap: runs at wrap - 24 and wrap + 976 only
  EXPECT_EQ(ticksOf(0), (std::vector<dword>{static_cast<dword>(wrap - 24), 976}));
  EXPECT_EQ(nextOf(0), 1976u);
}

TEST_F(CronTest, SettingsChooseTheFrequencies) {
  const struct {
    int value;
    sdword scan;
    sdword house;
  } cases[] = {
      {0, 1000, 90000},   {1, 2000, 180000},  {2, 3000, 270000},  {3, 4000, 360000},
      {4, 5000, 720000},  {5, 6000, 1080000}, {6, 12000, 360000}, {7, 18000, 360000},
      {8, 24000, 360000}, {9, 30000, 360000}, {10, 1000, 360000}, {-1, 1000, 360000},
  };
  for (const auto& c : cases) {
    mValScan = mValHouse = c.value;
    calculateFreq();
    EXPECT_EQ(mFreqScan, c.scan) << c.value;
    EXPECT_EQ(mFreqHouse, c.house) << c.value;
  }
}

class CronStartTest : public ReceiverTest {};

TEST_F(CronStartTest, StartUpComputesTheFrequencies) {
  mFreqScan = mFreqHouse = 0;
  ASSERT_TRUE(startPlugin());
  EXPECT_EQ(mFreqScan, 6000) << "start settings: 1 minute";
  EXPECT_EQ(mFreqHouse, 360000) << "start settings: 1 hour";
}

class FrequencyChangeTest : public CronTest {
 protected:
  void SetUp() override {
    CronTest::SetUp();
    mValLogging = 3;
    receiver().tick = 0;
    calculateFreq();  // start settings: 6000 and 360000
    gCronRec = cronRegisterEvent(mFreqScan, 10, &recorder<0>);
    gCronHouse = cronRegisterEvent(mFreqHouse, 30000, &recorder<1>);
    ASSERT_EQ(gCronRec, 0);
    ASSERT_EQ(gCronHouse, 1);
  }

  std::string logSince(std::size_t from) { return log().substr(from); }
};

TEST_F(FrequencyChangeTest, NextRunCountsFromTheLastOne) {
  idleAt(10);  // the monitor ran at 10; next at 6010
  ASSERT_EQ(nextOf(gCronRec), 6010u);
  const std::size_t before = log().size();
  mValScan = 0;  // 10 s
  calculateFreq();
  cronApplyFrequencies();
  sdword frequency = 0;
  dword next = 0;
  ASSERT_EQ(cronGetEvent(gCronRec, &frequency, &next), 1);
  EXPECT_EQ(frequency, 1000);
  EXPECT_EQ(next, 1010u) << "6010 - 6000 + 1000";
  EXPECT_NE(logSince(before).find("Changing scanning frequency.\r\n"), std::string::npos);
  EXPECT_EQ(logSince(before).find("housekeeping"), std::string::npos) << "unchanged: no line";
  EXPECT_EQ(nextOf(gCronHouse), 30000u);

  idleAt(1010);
  EXPECT_EQ(ticksOf(0), (std::vector<dword>{10, 1010}));
}

TEST_F(FrequencyChangeTest, ShorterIntervalBeforeTheFirstRunIsDueAtOnce) {
  // Housekeeping has not run yet (first run at 30000); moving it from one hour
  // to 15 minutes puts its next run before switch-on: it is due at once.
  idleAt(20000);
  mValHouse = 0;
  calculateFreq();
  cronApplyFrequencies();
  sdword frequency = 0;
  ASSERT_EQ(cronGetEvent(gCronHouse, &frequency, nullptr), 1);
  EXPECT_EQ(frequency, 90000);
  EXPECT_TRUE(ticksOf(1).empty());
  idleAt(20010);
  EXPECT_EQ(ticksOf(1), std::vector<dword>{20010});
  // On the new interval's grid, counted from the run it would have made
  // before switch-on (30000 - 360000), the first future point is 30000.
  EXPECT_EQ(nextOf(gCronHouse), 30000u);
}

TEST_F(FrequencyChangeTest, InactiveEntriesLogTheFailure) {
  cronUnregisterAllEvents();
  gCronHouse = -1;  // as after a refused registration
  const std::size_t before = log().size();
  mValScan = 2;
  mValHouse = 1;
  calculateFreq();
  cronApplyFrequencies();
  const std::string added = logSince(before);
  EXPECT_NE(added.find("Changing scanning frequency failed.\r\n"), std::string::npos) << added;
  EXPECT_NE(added.find("Changing housekeeping frequency failed.\r\n"), std::string::npos) << added;
  EXPECT_EQ(cronItemCount, 0);
}

}  // namespace
