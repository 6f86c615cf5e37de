/*
 * Puts the plug-in back to the state a fresh load has by calling each subsystem's own reset, one
 * after another, platform and support first and the configuration screen last.
 */
#include "spine/plugin_reset.h"

#include "archive/archive_state.h"
#include "capture/capture_state.h"
#include "config/config_state.h"
#include "config_screen/config_screen_state.h"
#include "core/core_state.h"
#include "fonts/fonts_state.h"
#include "logos/logos_state.h"
#include "menu/menu_state.h"
#include "overlay/overlay_state.h"
#include "platform/platform_state.h"
#include "playback/playback_state.h"
#include "support/support_state.h"

void resetPlugin() {
  resetPlatformState();
  resetSupportState();
  resetCoreState();
  resetFontsState();
  resetMenuState();
  resetConfigState();
  resetCaptureState();
  resetPlaybackState();
  resetOverlayState();
  resetArchiveState();
  resetLogosState();
  resetConfigScreenState();
}
