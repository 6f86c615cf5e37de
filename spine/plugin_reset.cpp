#include "spine/plugin_reset.h"

#include "archive/message_box.h"
#include "capture/epg_info.h"
#include "capture/recording_monitor.h"
#include "config/config_strings.h"
#include "config/geometry.h"
#include "config/language.h"
#include "config/settings.h"
#include "config_screen/config_screen.h"
#include "core/cron.h"
#include "core/globals.h"
#include "core/keyhandler.h"
#include "core/logging.h"
#include "fonts/fm_blend.h"
#include "fonts/fm_font.h"
#include "logos/logo_manager.h"
#include "menu/osdmenu.h"
#include "overlay/display.h"
#include "overlay/overlay_state.h"
#include "platform/firmware_symbols.h"
#include "playback/loader.h"
#include "spine/tap_entry.h"
#include "support/charset.h"
#include "support/dirstack.h"
#include "support/dst.h"
#include "support/firmware_dat.h"
#include "support/inf_data_file.h"
#include "support/ini.h"
#include "support/recfiles.h"

void resetPluginState() {
  resetGlobalFlags();
  resetFirmwareSymbols();
  resetSettings();
  resetDirStack();
  resetLogging();
  resetFirmwareDat();
  resetUTFToppy();
  resetRecFiles();
  resetLanguage();
  resetCron();
  resetKeyHandler();
  resetINI();
  resetDST();
  resetEPGInfo();
  resetRecordingMonitor();
  resetInfData();
  resetDialogState();
  resetPlaybackLoader();
  resetOverlayState();
  resetGeometry();
  resetOverlayDisplay();
  resetOSDMenu();
  resetMissingFontWindow();
  resetConfigStrings();
  resetConfigScreen();
  FM_ForgetGlyphCache();
  FM_ResetBlendCache();
  resetLogoManager();
}
