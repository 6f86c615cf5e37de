// Event dispatch: commander sub-commands, pass-through, the overlay's close
// protocol and the deferred stop.
#include <gtest/gtest.h>

#include "config/settings.h"
#include "config_screen/config_screen.h"
#include "core/globals.h"
#include "overlay/overlay_state.h"
#include "platform/keys.h"
#include "platform/tap_api.h"
#include "sim/screen.h"
#include "spine/tap_entry.h"
#include "tests/testlib/receiver_fixture.h"

namespace {

class DispatchTest : public ReceiverTest {
 protected:
  // Every test starts with the plug-in already started. The logging level is set after that, and
  // is set again in the loop at 464, because opening the configuration screen reloads the
  // settings.
  void SetUp() override {
    ReceiverTest::SetUp();
    ASSERT_TRUE(startPlugin());
    mValLogging = 3;  // as a settings file with "LoggingLevel=3" would
  }
};

TEST_F(DispatchTest, CommanderSubCommandsAnswerAsTheCommanderExpects) {
  const struct {
    dword command;
    dword result;
    const char* logLine;  // null: nothing logged
  } cases[] = {
      {0, 0, nullptr},
      {2, 1, "Got Menu command from TMSCommander, activating configuration screen."},
      {3, 0x01000007, nullptr},
      {4, 0, nullptr},
      {5, 1, nullptr},
      {6, 1, "Got UserEvent command from TMSCommander, activating configuration screen."},
      {7, 0, nullptr},
      {0xFFFFFFFF, 0, nullptr},
  };
  for (const auto& c : cases) {
    // Only the log text this event adds is compared, measured from the size before it.
    const std::size_t before = log().size();
    // cfgMenuFlag is set to 1 before every case, so only sub-command 6 can show it cleared to 0.
    cfgMenuFlag = 1;
    EXPECT_EQ(event(EVT_TMSCommander, c.command, 0), c.result) << "sub-command " << c.command;
    const std::string added = log().substr(before);
    if (c.logLine != nullptr) {
      EXPECT_NE(added.find(c.logLine), std::string::npos) << added;
    } else {
      EXPECT_EQ(added, "") << "sub-command " << c.command;
    }
    if (c.command == 6) {
      EXPECT_EQ(cfgMenuFlag, 0);
    }
    // 2 and 6 open the configuration screen (which reloads the settings).
    EXPECT_EQ(gConfigActive, c.command == 2 || c.command == 6 ? 1 : 0) << c.command;
    // Leaving the configuration screen with Exit gives the next case a closed screen.
    if (gConfigActive) keypressConfigExit(RKEY_Exit, 0, 0);
    mValLogging = 3;
  }
  // None of these sub-commands ends the plug-in, not even 0xFFFFFFFF; only sub-command 1 does
  // (next test).
  EXPECT_FALSE(receiver().exited);
}

TEST_F(DispatchTest, CommanderStopRunsExitRoutine) {
  EXPECT_EQ(event(EVT_TMSCommander, 1, 0), 1u);
  EXPECT_TRUE(receiver().exited);
  EXPECT_NE(log().find("STOP command from TMSCommander."), std::string::npos);
  EXPECT_TRUE(called("TAP_SysOsdControl 1 1"));
  EXPECT_EQ(gPopDownFlag, 1);
}

TEST_F(DispatchTest, UnknownEventsPassParam1Unchanged) {
  // Events the plug-in does not handle return param1 unchanged, and so does EVT_IDLE when no close
  // is pending.
  for (dword code : {0x0200u, 0x0B01u, 0xFFFFu, 0x12340000u | 0x0500u})
    EXPECT_EQ(event(code, 0xCAFEBABE, 7), 0xCAFEBABEu) << std::hex << code;
  EXPECT_EQ(event(EVT_IDLE, 42, 0), 42u);
}

TEST_F(DispatchTest, InfoPressWithoutOverlayPassesThrough) {
  receiver().settings.subState = 0x10;  // not playback
  // Returning the key code unchanged leaves the Info key to the firmware.
  EXPECT_EQ(event(EVT_KEY, RKEY_Info), static_cast<dword>(RKEY_Info));
}

// The key state goes in the top byte and the key code below it.
constexpr dword kInfoRelease = (KEY_STATE_RELEASE << 24) | RKEY_Info;

TEST_F(DispatchTest, CloseWaitsForInfoReleaseAndConsumesIt) {
  receiver().tick = 5000;
  rgnInfo = TAP_Osd_Create(0, 0, 10, 10, 0, 0);
  rgnBase = TAP_Osd_Create(0, 0, 10, 10, 0, 0);
  gPopDownFlag = 1;
  // Flag 1 makes the close wait for Info to be released. The release arrives 30 ticks later,
  // inside the limit; it completes the close, frees both regions and is consumed (returns 0).
  EXPECT_EQ(event(EVT_IDLE, 0), 0u);  // starts the wait
  EXPECT_EQ(gPopDownFlag, 1);
  receiver().tick += 30;
  EXPECT_EQ(event(EVT_KEY, kInfoRelease), 0u);
  EXPECT_EQ(gPopDownFlag, 0);
  EXPECT_EQ(rgnInfo, 0);
  EXPECT_EQ(sim::shownRegionCount(), 0);
  EXPECT_TRUE(called("TAP_EnterNormal"));
  EXPECT_NE(log().find("Evlogue activated by key press, re-entering NORMAL mode."),
            std::string::npos);
}

TEST_F(DispatchTest, CloseGivesUpWaitingAfter70Ticks) {
  receiver().tick = 5000;  // a receiver that has been on for a while
  gPopDownFlag = 1;
  event(EVT_IDLE, 0);
  // The wait starts at 5000. At 5070 the difference is 70, not more than 70, so the close still
  // waits; at 5071 the next event completes it.
  receiver().tick += 70;
  event(EVT_IDLE, 0);
  EXPECT_EQ(gPopDownFlag, 1) << "70 ticks are not yet more than 70";
  receiver().tick += 1;
  // The first event after the wait completes the close and is consumed.
  EXPECT_EQ(event(EVT_KEY, RKEY_Up), 0u);
  EXPECT_EQ(gPopDownFlag, 0);
  EXPECT_TRUE(called("TAP_EnterNormal"));
}

TEST_F(DispatchTest, CloseWithFlag2CompletesAtNextEventAndConsumesIt) {
  // Flag 2 skips the wait for the Info release.
  gPopDownFlag = 2;
  EXPECT_EQ(event(EVT_KEY, RKEY_Ok), 0u);
  EXPECT_EQ(gPopDownFlag, 0);
}

TEST_F(DispatchTest, InformationBarSettingChoosesHowNormalModeReturns) {
  const struct {
    int icons;
    const char* call;
    const char* notCall;
  } cases[] = {
      {0, "TAP_EnterNormal", "TAP_SysOsdControl"},
      {1, "TAP_SysOsdControl 1 1", "TAP_SysOsdControl 1 0"},
      {2, "Appl_EnterNormal 0", "TAP_EnterNormal"},
  };
  for (const auto& c : cases) {
    // Calls are cleared for each case, so called() sees only this close's calls.
    receiver().firmwareCalls.clear();
    mValIcons = c.icons;
    gPopDownFlag = 2;
    event(EVT_IDLE, 0);
    EXPECT_TRUE(called(c.call)) << c.icons;
    EXPECT_FALSE(called(c.notCall)) << c.icons;
  }
}

TEST_F(DispatchTest, StopFromOverlayReachesFirmwareAtNextEvent) {
  // A stop requested from the overlay is only handed to the firmware when the close completes, and
  // the flag is then cleared.
  gStoppingFlag = 1;
  gPopDownFlag = 2;
  event(EVT_IDLE, 0);
  EXPECT_EQ(gStoppingFlag, 0);
  EXPECT_TRUE(called("TAP_GenerateEvent 0x0100 0x0001003c 0x00000000"));
}

}  // namespace
