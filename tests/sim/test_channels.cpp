// The simulated channels as the plug-in meets them: the scenario steps that
// make satellites and services, TAP_Channel_*, and the flash satellite table
// laid out for the receiver family at start.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "platform/syslib.h"
#include "platform/tap_api.h"
#include "sim/channels.h"
#include "sim/plugin.h"
#include "sim/scenario.h"
#include "sim/setup.h"
#include "spine/tap_entry.h"
#include "support/flash_tables.h"
#include "tests/testlib/receiver_fixture.h"

namespace {

// Each test runs a scenario text inside this process and then reads what it left through the
// TAP_Channel_* calls and the flash satellite table, so every run must hand the receiver back to
// the linked plug-in before it returns.
class ChannelStepsTest : public ReceiverTest {
 protected:
  sim::ScenarioResult run(const std::string& text, std::string* errors = nullptr) {
    std::ostringstream err;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The output folder carries the current test's name, so the tests of this fixture never write
    // into one another's folder.
    sim::ScenarioOptions options{std::string(EVLOGUE_TEST_OUT) + "/channel-steps-" + info->name(),
                                 ""};
    const sim::ScenarioResult result = sim::runScenario(text, "channels.scn", options, err);
    // The error stream is local to the call; without a caller's string its text is dropped and
    // only the returned status remains.
    if (errors != nullptr) *errors = err.str();
    // The run made the receiver afresh; the plug-in linked in here comes back.
    sim::attachLinkedPlugin(reinterpret_cast<void*>(&TAP_Main),
                            reinterpret_cast<void*>(&TAP_EventHandler), &evlSysLib);
    return result;
  }
};

// One script covers a satellite given east, one west and one as a bare number, TV channels with
// and without a logical number, a radio channel between them, and tuning the radio.
TEST_F(ChannelStepsTest, StepsMakeSatellitesServicesAndTheCurrentChannel) {
  ASSERT_EQ(run("set system-type 5\n"
                "satellite \"Astra 19.2E\" 19.2E\n"
                "satellite Thor 0.8W\n"
                "satellite Raw 130\n"
                "channel tv \"\\x05Das Erste HD\" lcn=1 sat=0 onid=1 tsid=1019 sid=10301\n"
                "channel radio \"Bayern 3\" lcn=2 sat=0 onid=1 tsid=1093 sid=28400\n"
                "channel tv \"\\x10\\x00\\x02A name far too long for its field\" sat=1 sid=7\n"
                "tune radio 0\n"),
            sim::kScenarioPassed);

  int tv = -1, radio = -1;
  // Counts are kept per service type: the radio line sits between the TV lines, yet the result is
  // two TV services and one radio service.
  EXPECT_EQ(TAP_Channel_GetTotalNum(&tv, &radio), 1);
  EXPECT_EQ(tv, 2);
  EXPECT_EQ(radio, 1);

  TYPE_TapChInfo ch;
  // The first argument is the service type, 0 for TV and 1 for radio, as the svcType checks show;
  // the second is the index within that type.
  ASSERT_NE(TAP_Channel_GetInfo(0, 0, &ch), 0);
  EXPECT_STREQ(ch.chName,
               "\x05"
               "Das Erste HD");
  EXPECT_STREQ(ch.satName, "Astra 19.2E");
  EXPECT_EQ(ch.logicalChNum, 1);
  EXPECT_EQ(ch.satIdx, 0);
  EXPECT_EQ(ch.orgNetId, 1);
  EXPECT_EQ(ch.tsId, 1019);
  EXPECT_EQ(ch.svcId, 10301);
  EXPECT_EQ(ch.svcType, 0);

  // A selector with a NUL inside travels as it is; the name is cut to 31 bytes.
  ASSERT_NE(TAP_Channel_GetInfo(0, 1, &ch), 0);
  // The three leading bytes are a literal of their own so the hex escape cannot swallow the 'A'; 3
  // bytes plus the 28 characters kept make the 31.
  const char longName[] =
      "\x10\x00\x02"
      "A name far too long for its ";
  // memcmp rather than a string comparison, because the NUL in the second byte would end that
  // comparison after one byte.
  EXPECT_EQ(std::memcmp(ch.chName, longName, 31), 0);
  EXPECT_EQ(ch.chName[31], '\0');
  EXPECT_EQ(ch.logicalChNum, 2);  // by position when not given
  EXPECT_EQ(ch.satIdx, 1);
  EXPECT_STREQ(ch.satName, "Thor");

  ASSERT_NE(TAP_Channel_GetInfo(1, 0, &ch), 0);
  EXPECT_STREQ(ch.chName, "Bayern 3");
  EXPECT_EQ(ch.svcType, 1);
  // Only one radio service exists, and type 2 is neither TV nor radio, so both lookups fail with
  // 0.
  EXPECT_EQ(TAP_Channel_GetInfo(1, 1, &ch), 0);
  EXPECT_EQ(TAP_Channel_GetInfo(2, 0, &ch), 0);

  int type = -1, number = -1;
  EXPECT_EQ(TAP_Channel_GetCurrent(&type, &number), 1);
  EXPECT_EQ(type, 1);
  EXPECT_EQ(number, 0);

  sim::writeFirmwareDat();
  ASSERT_EQ(FlashSatTablesGetTotal(), 3);
  // Positions as the table stores them: 19.2E gives 192, 0.8W gives 3600 - 8 = 3592, and the bare
  // 130 stays 130.
  const word positions[] = {192, 3592, 130};
  for (int i = 0; i < 3; i++) {
    SatInfo sat;
    ASSERT_EQ(FlashSatTablesGetInfo(i, &sat), 1);
    EXPECT_EQ(sat.position, positions[i]) << i;
    EXPECT_EQ(sat.number, i + 1);
  }
}

TEST_F(ChannelStepsTest, TableFollowsTheFamilySetAfterTheSatellites) {
  // The satellite comes before the family is set, and position 0 is accepted; the table is laid
  // out only when writeFirmwareDat runs, after both steps.
  ASSERT_EQ(run("satellite \"DVB-T Bavaria\" 0\nset system-type 6\n"), sim::kScenarioPassed);
  sim::writeFirmwareDat();  // what the start of the plug-in does
  SatInfo sat;
  ASSERT_EQ(FlashSatTablesGetInfo(0, &sat), 1);
  EXPECT_STREQ(sat.name, "DVB-T Bavaria");
  EXPECT_EQ(FlashSatTablesGetTotal(), 1);
}

TEST_F(ChannelStepsTest, NothingTunedWithoutChannels) {
  ASSERT_EQ(run("set system-type 7\n"), sim::kScenarioPassed);
  int type = -1, number = -1;
  // With no channel the call fails with 0 and still writes zeros over both -1 starting values.
  EXPECT_EQ(TAP_Channel_GetCurrent(&type, &number), 0);
  EXPECT_EQ(type, 0);
  EXPECT_EQ(number, 0);
}

struct BadStep {
  const char* line;
  const char* message;
};

TEST_F(ChannelStepsTest, MalformedStepsStopTheRunWithStatus2) {
  // 181E and 3600 are refused where 130 was taken; a channel needs sid= even when other keys are
  // given; sid must fit 16 bits and sat 8 bits.
  const BadStep cases[] = {
      {"satellite OnlyName", "satellite NAME POSITION"},
      {"satellite A 181E", "satellite NAME POSITION"},
      {"satellite A 3600", "satellite NAME POSITION"},
      {"channel tv X", "channel tv|radio NAME"},
      {"channel tv X lcn=3", "channel tv|radio NAME"},
      {"channel video X sid=1", "channel tv|radio NAME"},
      {"channel tv X sid=70000", "sid is 0 to 65535"},
      {"channel tv X sat=256 sid=1", "sat is 0 to 255"},
      {"channel tv X colour=1 sid=1", "unknown channel key 'colour'"},
      {"channel tv X sid", "'sid' is not KEY=NUMBER"},
      {"tune tv 0", "there is no tv service 0"},
      {"tune tv first", "tune tv|radio NUMBER"},
  };
  for (const BadStep& c : cases) {
    std::string errors;
    EXPECT_EQ(run(std::string(c.line) + "\n", &errors), sim::kScenarioInvalid) << c.line;
    EXPECT_NE(errors.find(std::string("channels.scn:1: ") + c.message), std::string::npos)
        << c.line << ": " << errors;
  }
}

}  // namespace
