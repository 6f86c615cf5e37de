// The firmware's event entry: the overlay's close protocol, the Info-key
// activation, and dispatch by event code.
#include "config/settings.h"
#include "config_screen/config_screen.h"
#include "core/cron.h"
#include "core/firmware_screen.h"
#include "core/globals.h"
#include "core/keyhandler.h"
#include "core/logging.h"
#include "external/ip_protocol.h"
#include "external/web_request.h"
#include "overlay/overlay_state.h"
#include "platform/keys.h"
#include "platform/tap_api.h"
#include "playback/loader.h"
#include "spine/tap_entry.h"

static_assert(kIpEvlogueId == kEvlogueTapId);

namespace {

constexpr dword kInfoRelease = (KEY_STATE_RELEASE << 24) | RKEY_Info;
constexpr dword kPopDownWaitTicks = 70;
constexpr dword kPlaybackSubState = 0x1F;

// Returns the firmware to normal mode as the "Information Bar" setting asks.
void reenterNormalMode() {
  LogWriteEntry(2, "Evlogue activated by key press, re-entering NORMAL mode.");
  switch (mValIcons) {
    case 0: TAP_EnterNormal(); break;
    case 1:
      LogWriteEntry(3, "Showing SYSOSD_PvrInfo (TAP_EventHandler).");
      TAP_SysOsdControl(SYSOSD_PvrInfo, 1);
      TAP_EnterNormal();
      break;
    case 2:
      LogWriteEntry(3, "Hiding SYSOSD_PvrInfo (TAP_EventHandler).");
      TAP_SysOsdControl(SYSOSD_PvrInfo, 0);
      TAP_SysOsdControl(SYSOSD_PvrInfo, 1);
      TAP_EnterNormalNoInfo();
      break;
    default: break;
  }
}

// Finishes closing the overlay; the event that triggered it is consumed.
void completePopDown() {
  deleteOverlayRegions();
  khSuppressNextRelease = 0;
  if (gExternalCommand) {
    LogWriteEntry(2, "Evlogue activated remotely, remaining out of NORMAL mode.");
    ipAnswerPopDown();
  } else {
    reenterNormalMode();
  }
  gPopDownFlag = 0;
  gExternalCommand = 0;
  gPopDownTimer = 0;
  gExternalPopup = 0;
}

// Whether an Info press may open the overlay: nothing of ours is on screen and
// the activation setting is satisfied.
bool wantsOverlay() {
  if (gConfigActive != 0 || gDisplayActive != 0) return false;
  return mValActivation == 0 || isInfoBoxVisible() == 1;
}

dword commanderEvent(dword command) {
  switch (command) {
    case 1:
      LogWriteEntry(1, "STOP command from TMSCommander.");
      exitRoutine();
      return 1;
    case 2:
      LogWriteEntry(1, "Got Menu command from TMSCommander, activating configuration screen.");
      doConfigScreen();
      return 1;
    case 3: return 0x01000007;
    case 5: return 1;
    case 6:
      LogWriteEntry(1, "Got UserEvent command from TMSCommander, activating configuration screen.");
      cfgMenuFlag = 0;
      doConfigScreen();
      return 1;
    default: return 0;
  }
}

}  // namespace

extern "C" dword TAP_EventHandler(dword event, dword param1, dword param2) {
  const word code = static_cast<word>(event);

  if (gStoppingFlag) {
    gStoppingFlag = 0;
    TAP_GenerateEvent(EVT_KEY, RKEY_Stop, 0);
  }
  if (gPopDownFlag == 1) {
    if (gPopDownTimer == 0) {
      gPopDownTimer = static_cast<int>(TAP_GetTick());
    } else if (TAP_GetTick() - static_cast<dword>(gPopDownTimer) > kPopDownWaitTicks) {
      gPopDownFlag = 2;
      gPopDownTimer = 0;
    }
  }
  if ((gPopDownFlag == 1 && param1 == kInfoRelease) || gPopDownFlag == 2) {
    param1 = 0;
    completePopDown();
  }

  if (code == EVT_IDLE) cronEventHandler();

  if (code == EVT_KEY && param1 == RKEY_Info && wantsOverlay()) {
    dword state = 0, subState = 0;
    TAP_GetState(&state, &subState);
    if (subState != kPlaybackSubState) return param1;
    gExternalCommand = 0;
    gCheckOnly = 0;
    gSilentArchiveFlag = 0;
    gSilentArchiveStatus = 0;
    // The loader's last step opens the guide overlay; until the overlay exists
    // the path ends after the selection, with nothing shown in its place.
    return checkPlayback() != 0 ? 0 : param1;
  }

  switch (code) {
    case EVT_KEY: return khEventHandler(param1, param2);
    case EVT_TMSCommander: return commanderEvent(param1);
    case EVT_TAPCOMMAND: return ipCommandProcessor(EVT_TAPCOMMAND, param1, param2);
    case EVT_TMA1: return TMA1_Handler(EVT_TMA1, param1, param2);
    default: return param1;
  }
}
