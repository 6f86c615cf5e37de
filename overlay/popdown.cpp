/*
 * Closes the overlay from a key: its key level goes, the display becomes inactive, records are
 * freed and gPopDownFlag is set.
 */
#include "overlay/popdown.h"

#include "config/settings.h"
#include "core/globals.h"
#include "core/keyhandler.h"
#include "core/logging.h"
#include "platform/keys.h"
#include "platform/tap_api.h"
#include "playback/loader.h"

int keypressDisplayPopDown(dword key, dword /*state*/, dword /*number*/) {
  khDeRegisterLevel();
  gDisplayActive = 0;
  releaseEvlgRecords();
  // 2 for Exit, Ok and Stop, otherwise 1.
  gPopDownFlag = key == RKEY_Exit || key == RKEY_Ok || key == RKEY_Stop ? 2 : 1;
  // Only with icon setting 2 and no external command.
  if (mValIcons == 2 && gExternalCommand == 0) {
    TAP_SysOsdControl(SYSOSD_PvrInfo, 0);
    LogWriteEntry(3, "Hiding SYSOSD_PvrInfo (keypressDisplayPopDown).");
  }
  LogPrintf(2, "Popped-down, flag = %d.  keyTable.level = %d", gPopDownFlag,
            static_cast<int>(keyTable.level));
  return 0;
}
