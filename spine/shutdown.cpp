/*
 * Shuts the plug-in down: leaves the key handler's level, releases held records, overlay regions,
 * menu fonts, glyph cache and logos, shows the firmware's info bar again, and ends with TAP_Exit.
 */
#include "core/globals.h"
#include "core/keyhandler.h"
#include "core/logging.h"
#include "fonts/fm_font.h"
#include "logos/logo_manager.h"
#include "menu/osdmenu.h"
#include "overlay/overlay_state.h"
#include "platform/firmware_symbols.h"
#include "platform/tap_api.h"
#include "playback/loader.h"
#include "spine/tap_entry.h"
#include "support/firmware_dat.h"
#include "support/support_state.h"

void exitRoutine() {
  LogWriteEntry(2, "Starting exitRoutine().");
  khDeRegisterLevel();
  if (evlgRecordsHeld()) releaseEvlgRecords();
  deleteOverlayRegions();
  OSDMenuMissingFontClose();
  FM_FreeGlyphCache();
  TAP_SysOsdControl(SYSOSD_PvrInfo, 1);
  LogWriteEntry(3, "Showing SYSOSD_PvrInfo (exitRoutine).");
  // Leaves the pop-down flag at 1, which TAP_EventHandler reads as an overlay close in progress.
  gPopDownFlag = 1;
  LogWriteEntry(2, "LogoManager_Cleanup().");
  LogoManager_Cleanup();
  LogWriteEntry(2, "Finished exitRoutine().");
  // The firmware description is read once and kept; the last line above may
  // still have needed it.
  resetFirmwareDat();
  TAP_Exit();
}
