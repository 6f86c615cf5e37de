// The window that tells the user a font file of the dialogs is missing. It is
// drawn with the compiled-in font, since the dialogs' own fonts are what is
// missing, stands above the dialogs (near the top of the screen, so the box
// of a question stays visible) and goes by itself after five seconds; another
// missing file while it stands replaces its text.
#include <cstdio>

#include "core/cron.h"
#include "fonts/fm_font.h"
#include "graphics/builtin_graphics.h"
#include "menu/menu_state.h"
#include "menu/osdmenu.h"
#include "platform/tap_api.h"

word MissingFontOSDRgn = 0;

namespace {

constexpr int kBoxW = 380, kBoxH = 190;
constexpr int kBoxX = (720 - kBoxW) / 2, kBoxY = 40;
constexpr dword kShownTicks = 500;

bool gCloseScheduled = false;
char gFailure[256] = "";

dword closeMissingFontWindow() {
  gCloseScheduled = false;
  OSDMenuMissingFontClose();
  return 0xFFFFFFFF;
}

void drawWindow() {
  if (MissingFontOSDRgn == 0) MissingFontOSDRgn = TAP_Osd_Create(kBoxX, kBoxY, kBoxW, kBoxH, 0, 0);
  const word r = MissingFontOSDRgn;
  if (r == 0) return;
  TAP_Osd_PutGd(r, 0, 0, &_InfoBox_Gd, 0);
  FM_PutString(r, 0, 10, kBoxW - 1, "Evlogue", 0xFFE89211, 0, &Calibri_14_FontData, FM_DOTS_END, 1);
  // The failure names the whole path: the smaller font keeps it whole.
  FM_PutString(r, 5, 57, kBoxW - 6, gFailure, 0xFFC0C0C0, 0, &Calibri_12_FontData, FM_DOTS_START,
               1);
  FM_PutString(r, 5, 87, kBoxW - 6, "Please install the font", 0xFFC0C0C0, 0, &Calibri_14_FontData,
               FM_DOTS_END, 1);
  TAP_Osd_Sync();
}

}  // namespace

void OSDMenuMissingFont(const char* failure) {
  std::snprintf(gFailure, sizeof gFailure, "%s", failure != nullptr ? failure : "");
  drawWindow();
  if (!gCloseScheduled && MissingFontOSDRgn != 0)
    gCloseScheduled =
        cronRegisterEvent(-1, TAP_GetTick() + kShownTicks, closeMissingFontWindow) >= 0;
}

void OSDMenuMissingFontRaise() {
  if (MissingFontOSDRgn == 0) return;
  TAP_Osd_Delete(MissingFontOSDRgn);
  MissingFontOSDRgn = 0;
  drawWindow();
}

void OSDMenuMissingFontClose() {
  if (MissingFontOSDRgn == 0) return;
  TAP_Osd_Delete(MissingFontOSDRgn);
  MissingFontOSDRgn = 0;
  TAP_Osd_Sync();
}

void resetMissingFontWindow() {
  MissingFontOSDRgn = 0;
  gFailure[0] = '\0';
  gCloseScheduled = false;
}
