/*
 * Draws the credits page over the settings menu: a full-screen region with the logo, the heading,
 * the version and the acknowledgement lines. Each line is drawn in grey, then its name is drawn
 * again in white over the same place. Exit and OK are registered for the page, and leaving it
 * drops that key level, deletes the region and redraws the menu.
 */
#include <cstdio>
#include <cstring>

#include "config_screen/config_screen.h"
#include "core/globals.h"
#include "core/keyhandler.h"
#include "core/logging.h"
#include "core/plugin_id.h"
#include "fonts/fm_font.h"
#include "graphics/builtin_graphics.h"
#include "menu/osdmenu.h"
#include "platform/keys.h"
#include "platform/tap_api.h"

namespace {

constexpr dword kGrey = 0xFF808080;
constexpr dword kWhite = 0xFFFFFFFF;
constexpr int kTextX = 50;

// One line of the acknowledgements; `name` (may be null) is over-printed in
// white where it stands within the line.
struct CreditLine {
  int y;
  const char* text;
  const char* name;
};

const CreditLine kCredits[] = {
    {130, "Evlogue keeps the guide of every programme inside a recording.", nullptr},
    {160, "Written by the Evlogue developers for the receiver's plug-in slot.", "Evlogue"},
    {190, "Thanks to everyone who recorded, watched and reported.", nullptr},
    {250, "Fonts: Carlito, under the SIL Open Font License.", "Carlito"},
    {280, "Pictures and icons: drawn for this project.", nullptr},
    {310, "Compression: our own lh5 coder.", "lh5"},
    {380, "Settings, languages and logs live in", nullptr},
    {410, "/ProgramFiles/Settings/Evlogue on the receiver's disk.",
     "/ProgramFiles/Settings/Evlogue"},
    {470, "Press Exit or OK to return to the settings.", nullptr},
};

void drawLine(const CreditLine& line) {
  const tFontData* font = &Calibri_18_FontData;
  FM_PutString(rgnCredit, kTextX, line.y, 700, line.text, kGrey, 0, font, 1, FM_ALIGN_LEFT);
  if (line.name == nullptr) return;
  // The white copy starts at x = 50 plus the width of the text before the name, in the same font.
  // Example: for the Carlito line, the prefix "Fonts: " is measured, so the name lands over its
  // grey letters.
  const char* at = std::strstr(line.text, line.name);
  // A name that does not occur in its line stays grey.
  if (at == nullptr) return;
  char before[128];
  std::snprintf(before, sizeof before, "%.*s", static_cast<int>(at - line.text), line.text);
  const int x = kTextX + FM_GetStringWidth(before, font);
  FM_PutString(rgnCredit, x, line.y, 700, line.name, kWhite, 0, font, 1, FM_ALIGN_LEFT);
}

}  // namespace

int keypressConfigCredits(dword, dword, dword) {
  LogPrintf(3, "Loading credits.  cfgMenuFlag = %d, gDisplayActive = %d, gConfigActive = %d.",
            cfgMenuFlag, gDisplayActive, gConfigActive);
  khRegisterKey(1, 0, RKEY_Exit, 0, keypressCreditsExit);
  khRegisterKey(0, 0, RKEY_Ok, 0, keypressCreditsExit);
  // The region is created once and kept while rgnCredit is non-zero; every opening repaints it in
  // full.
  if (rgnCredit == 0) rgnCredit = TAP_Osd_Create(0, 0, 720, 576, 0, 0);
  TAP_Osd_FillBox(rgnCredit, 0, 0, 720, 576, 0xFF101010);
  TAP_Osd_PutGd(rgnCredit, 50, 50, &_logo2Gd, 1);
  TAP_Osd_PutGd(rgnCredit, 220, 50, &_credits_headingGd, 1);
  char version[16];
  std::snprintf(version, sizeof version, "v%s", kEvlogueVersion);
  FM_PutString(rgnCredit, 540, 70, 670, version, kGrey, 0, &Calibri_18_FontData, 0, FM_ALIGN_RIGHT);
  for (const CreditLine& line : kCredits) drawLine(line);
  TAP_Osd_Sync();
  return 0;
}

int keypressCreditsExit(dword, dword, dword) {
  khDeRegisterLevel();
  // Deleting the region and zeroing the handle makes the next Info press create a fresh region.
  if (rgnCredit != 0) TAP_Osd_Delete(rgnCredit);
  rgnCredit = 0;
  // The menu is redrawn because the page covered it.
  OSDMenuUpdate(0);
  return 0;
}
