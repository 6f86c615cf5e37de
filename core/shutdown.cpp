/*
 * Owns the overlay's two screen regions and the orderly shutdown. exitRoutine pops the key level,
 * frees held records, deletes the regions and releases the font caches. It then shows the
 * firmware's PVR info again and cleans up the logo manager, and only then drops the firmware
 * description, last before TAP_Exit.
 */
#include "core/firmware_dat.h"
#include "core/globals.h"
#include "core/keyhandler.h"
#include "core/logging.h"
#include "core/tap_entry.h"
#include "fonts/fm_font.h"
#include "logos/logo_manager.h"
#include "menu/osdmenu.h"
#include "platform/firmware_symbols.h"
#include "platform/tap_api.h"
#include "playback/loader.h"

word rgnInfo = 0;
word rgnBase = 0;

void deleteOverlayRegions() {
  if (rgnInfo != 0) TAP_Osd_Delete(rgnInfo);
  if (rgnBase != 0) TAP_Osd_Delete(rgnBase);
  // With both handles back at 0, a repeated call deletes nothing.
  rgnInfo = rgnBase = 0;
}

void exitRoutine() {
  LogWriteEntry(2, "Starting exitRoutine().");
  khDeRegisterLevel();
  if (evlgRecordsHeld()) releaseEvlgRecords();
  deleteOverlayRegions();
  OSDMenuMissingFontClose();
  FM_FreeGlyphCache();
  TAP_SysOsdControl(SYSOSD_PvrInfo, 1);
  LogWriteEntry(3, "Showing SYSOSD_PvrInfo (exitRoutine).");
  gPopDownFlag = 1;
  LogWriteEntry(2, "LogoManager_Cleanup().");
  LogoManager_Cleanup();
  LogWriteEntry(2, "Finished exitRoutine().");
  // The firmware description is read once and kept; the last line above may
  // still have needed it.
  resetFirmwareDat();
  TAP_Exit();
}

int isInfoBoxVisible() {
  const auto* timer = static_cast<const byte*>(FW_iboxTimerId());
  return timer != nullptr && *timer < 255 ? 1 : 0;
}

void TAP_EnterNormalNoInfo() {
  if (FW_Appl_EnterNormal_t enterNormal = FW_Appl_EnterNormal()) enterNormal(0);
}
