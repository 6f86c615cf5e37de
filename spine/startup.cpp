/*
 * Starts the plug-in. TAP_Main logs the version, prints a banner to the network log, and gives up
 * if the firmware description cannot be loaded. Otherwise it loads settings and the language,
 * cleans up the archive, and connects the hooks that the recording monitor, loader, overlay keys
 * and dialogs call. It then registers the recording scan and housekeeping with cron and stays
 * resident.
 */
#include <cstdio>

#include "archive/archive_prep.h"
#include "archive/message_box.h"
#include "archive/remember.h"
#include "capture/housekeeping.h"
#include "capture/recording_monitor.h"
#include "config/language.h"
#include "config/settings.h"
#include "config_screen/config_screen.h"
#include "core/cron.h"
#include "core/globals.h"
#include "core/keyhandler.h"
#include "core/logging.h"
#include "fonts/fmuc_font.h"
#include "menu/osdmenu.h"
#include "overlay/display.h"
#include "overlay/overlay_state.h"
#include "platform/firmware_symbols.h"
#include "platform/tap_api.h"
#include "playback/loader.h"
#include "spine/tap_entry.h"
#include "support/firmware_dat.h"

namespace {

// The plug-in's name in block letters: bold blue on white, then bold yellow on blue.
constexpr const char* kBannerLeft[5] = {" ___          ", "| __|__ __   ", "| _| \\ V /   ",
                                        "|___| \\_/    ", "             "};
constexpr const char* kBannerRight[5] = {
    " _                        ", "| |    ___   __ _  _  _  ___ ", "| |__ / _ \\ / _` || || |/ -_)",
    "|____|\\___/ \\__, | \\_,_|\\___|", "            |___/             "};

// Each of the five rows is the left half in the first colours, then the right half in the second,
// then an attribute reset and CRLF; 160 bytes hold both halves and the escapes.
void printBanner() {
  for (int line = 0; line < 5; line++) {
    char text[160];
    std::snprintf(text, sizeof text, "\x1b[1;34;47m%s\x1b[1;33;44m%s\x1b[0m\r\n", kBannerLeft[line],
                  kBannerRight[line]);
    PrintNet(text);
  }
}

void logFirmwareDatMissing() {
  static const char* const messages[] = {
      "FirmwareTMS.dat not found! Exiting.",
      "FirmwareTMS.dat nicht gefunden! Verlassen.",
      "FirmwareTMS.dat introuvable! Sortie.",
      "FirmwareTMS.dat niet gevonden! Verlaten.",
      "FirmwareTMS.dat que no se encuentra! Salida.",
      "FirmwareTMS.dat ikke funnet! Spennende.",
      ("FirmwareTMS.dat hittades inte! Utr\xe4"
       "der."),
      "FirmwareTMS.dat non trovata! Uscita.",
  };
  // mValLogging is raised from TAP_Main's 1 to 3, then each of the eight language versions of the
  // message is written at level 1.
  mValLogging = 3;
  for (const char* message : messages) LogWriteEntry(1, message);
}

// Adapts the toolkit's last-button answer to the dword return type the dialog table holds.
dword messageBoxAnswer() {
  return static_cast<dword>(OSDMenuMessageBoxLastButton());
}

// The archive and remember dialogs ask their questions in the toolkit's box.
void connectDialogs() {
  // Aggregate initialisation fills the table by position, so the entries must follow the member
  // order of dialogMessageBox's type.
  dialogMessageBox = {
      OSDMenuMessageBoxInitialize, OSDMenuMessageBoxButtonAdd, OSDMenuMessageBoxButtonSelect,
      OSDMenuMessageBoxShow,       messageBoxAnswer,           OSDMenuMessageBoxDestroyNoOSDUpdate};
  FMUC_MissingFontHandler = OSDMenuMissingFont;
}

}  // namespace

extern "C" int TAP_Main(void) {
  mValLogging = 1;
  LogPrintf(1, "Evlogue starting, v%s. sysID = %lu.", kEvlogueVersion,
            static_cast<unsigned long>(TAP_GetSystemId()));
  // gAUToppyFlag is 1 only when the firmware symbol FW_contentDesStr_AUS is found.
  gAUToppyFlag = FW_contentDesStr_AUS() != nullptr ? 1 : 0;
  printBanner();
  // Without the firmware description nothing else is set up, and returning 0 unloads the plug-in.
  if (!LoadFirmwareDat(nullptr, nullptr, nullptr)) {
    logFirmwareDatMissing();
    return 0;
  }
  clearRecordingSlots();
  loadINISettings();
  calculateFreq();
  initialiseLanguage();
  archiveCleanUp();
  khInitialise();
  monitorAutoArchive = autoArchive;
  loaderOpenOverlay = displayEvLogue;
  connectDialogs();
  gOverlayRememberKey = keypressRemember;
  gOverlayArchiveKey = keypressPrepareArchive;
  gOverlayMenuKey = keypressDisplayConfig;
  // Both jobs are registered with their configured frequencies and first times 10 and 30000 ticks
  // from now; the handles are kept in gCronRec and gCronHouse.
  gCronRec = cronRegisterEvent(mFreqScan, TAP_GetTick() + 10, &listRecordings);
  gCronHouse = cronRegisterEvent(mFreqHouse, TAP_GetTick() + 30000, &performHousekeeping);
  return 1;
}
