/*
 * Builds the settings menu from one table that ties each setting variable to its language string,
 * English label, highest value and change rule. Opening reloads the settings from the file and
 * registers the screen's keys. Left, Right, Forward and Rewind change the selected line's variable
 * in place, while Up, Down and OK go to the menu itself. Save writes the file and applies the
 * scheduler intervals, then leaves the same way as Exit. Leaving recomputes the font and layout,
 * drops the key level and returns either to the overlay or to normal viewing.
 */
#include "config_screen/config_screen.h"

#include <cstdio>

#include "config/config_strings.h"
#include "config/geometry.h"
#include "config/lang_file.h"
#include "config/settings.h"
#include "core/cron.h"
#include "core/globals.h"
#include "core/keyhandler.h"
#include "core/logging.h"
#include "core/plugin_id.h"
#include "graphics/builtin_graphics.h"
#include "menu/osdmenu.h"
#include "overlay/display.h"
#include "platform/keys.h"
#include "platform/tap_api.h"

namespace {

constexpr int kBorderStep = 10;
constexpr int kBorderMax = 50;

struct Line {
  int* value;
  int stringNumber;
  const char* label;
  int top;  ///< highest value
  // kWrap goes round (top plus one gives 0, minus one gives top), kToggle flips between 0 and 1
  // whatever the key, and kClamp and kBorder stop at 0 and top; only kBorder takes steps of ten.
  enum Rule { kWrap, kToggle, kClamp, kBorder } rule;
};

// The entries follow the menu's item order, so the current item number indexes both this table and
// gConfigStrings.
const Line kLines[kConfigLines] = {
    {&mValScan, 27, "Scanning Frequency", 9, Line::kWrap},
    {&mValHouse, 28, "Housekeeping Frequency", 5, Line::kWrap},
    {&mValLogging, 29, "Logging Level", 4, Line::kWrap},
    {&mValActivation, 30, "Activation Sequence", 1, Line::kToggle},
    {&mValIcons, 31, "Information Bar", 2, Line::kWrap},
    {&mValFont, 32, "Font Size", 3, Line::kClamp},
    {&mValBorderTop, 33, "Top Border", kBorderMax, Line::kBorder},
    {&mValBorderBottom, 34, "Bottom Border", kBorderMax, Line::kBorder},
    {&mValBorderLeft, 35, "Left Border", kBorderMax, Line::kBorder},
    {&mValBorderRight, 36, "Right Border", kBorderMax, Line::kBorder},
    {&mValProgressFormat, 37, "Progress Format", 3, Line::kWrap},
    {&mValProgressType, 38, "Progress Type", 1, Line::kWrap},
    {&mValTimeFormat, 39, "Time Format", 1, Line::kToggle},
    {&mValEPGDescriptions, 40, "Programme Descriptions", 2, Line::kWrap},
    {&mValAutoArchive, 87, "Auto 'Prepare for Archive'", 1, Line::kToggle},
    {&mValHideThumbnails, 88, "Hide Thumbnail Images", 1, Line::kToggle},
    {&mValDisplayLogos, 90, "DISPLAY LOGOS", 2, Line::kWrap},
};

// Registers the screen's keys as one key level, which keypressConfigExit removes with
// khDeRegisterLevel.
void bindKeys() {
  khRegisterKey(1, 0, RKEY_Exit, 0, keypressConfigExit);
  khRegisterKey(0, 0, RKEY_Left, 0, keypressConfigChange);
  khRegisterKey(0, 0, RKEY_Right, 0, keypressConfigChange);
  khRegisterKey(0, 0, RKEY_Forward, 0, keypressConfigChange);
  khRegisterKey(0, 0, RKEY_Rewind, 0, keypressConfigChange);
  khRegisterKey(0, 0, RKEY_Up, 0, keypressConfigGeneric);
  khRegisterKey(0, 0, RKEY_Down, 0, keypressConfigGeneric);
  khRegisterKey(0, 0, RKEY_Ok, 0, keypressConfigGeneric);
  khRegisterKey(0, 0, RKEY_Record, 0, keypressConfigSave);
  khRegisterKey(0, 0, RKEY_Menu, 0, keypressConfigSave);
  khRegisterKey(0, 0, RKEY_Info, 0, keypressConfigCredits);
}

}  // namespace

void doConfigScreen() {
  if (gConfigActive) {
    // A second opening would stack a second key level that no Exit removes.
    LogWriteEntry(2, "Configuration screen already open.");
    return;
  }
  LogWriteEntry(1, "Loading configuration screen.");
  loadINISettings();
  calculateFreq();
  bindKeys();
  // gConfigStrings supplies the option texts of the items added below, so it has to be filled
  // before they are added.
  updateConfigStrings(0);
  char title[128];
  std::snprintf(title, sizeof title, "Evlogue v%s: %s", kEvlogueVersion,
                LangGetStringDefault(26, "Configure Settings"));
  OSDMenuInitialize(0, 1, 1, 1, nullptr, title);
  for (int line = 0; line < kConfigLines; line++) {
    const Line& l = kLines[line];
    OSDMenuItemAdd(LangGetStringDefault(l.stringNumber, l.label), gConfigStrings[line], nullptr,
                   nullptr, 1, 1, *l.value);
  }
  OSDMenuLogo(60, 35, &_logo2Gd);
  OSDMenuButtonAdd(2, ST_ButtonExit, nullptr, LangGetStringDefault(41, "Exit"));
  OSDMenuButtonAdd(2, ST_ButtonRecord, nullptr, LangGetStringDefault(42, "Save"));
  OSDMenuButtonAdd(2, ST_ButtonInfo, nullptr, LangGetStringDefault(43, "Credits"));
  OSDMenuUpdate(0);
  // This is set only after the menu is built; the guard at the top reads it to refuse a second
  // opening.
  gConfigActive = 1;
  LogWriteEntry(1, "Loaded configuration screen.");
}

int keypressConfigChange(dword key, dword, dword) {
  const int line = OSDMenuGetCurrentItem();
  if (line < 0 || line >= kConfigLines) return 0;
  const Line& l = kLines[line];
  // Left and Rewind step down and Right and Forward step up. Example: a border line at 45 goes to
  // 55 with Forward, which is then clamped to 50, and to 44 with Left.
  int step = key == RKEY_Left || key == RKEY_Rewind ? -1 : 1;
  if (l.rule == Line::kBorder && key == RKEY_Forward) step = kBorderStep;
  if (l.rule == Line::kBorder && key == RKEY_Rewind) step = -kBorderStep;
  int value = *l.value + step;
  switch (l.rule) {
    case Line::kWrap:
      // Example: Scanning Frequency at 9 goes to 10, which wraps to 0; at 0, minus one wraps to 9.
      if (value > l.top) value = 0;
      if (value < 0) value = l.top;
      break;
    case Line::kToggle: value = *l.value == 0 ? 1 : 0; break;
    case Line::kClamp:
    case Line::kBorder:
      if (value > l.top) value = l.top;
      if (value < 0) value = 0;
      break;
  }
  *l.value = value;
  updateConfigStrings(1);
  return 0;
}

int keypressConfigGeneric(dword key, dword, dword) {
  word event = 0x0100;
  dword param1 = key, param2 = 0;
  // Hands the key to OSDMenuEvent, so the menu itself moves the selection or acts on OK.
  OSDMenuEvent(&event, &param1, &param2);
  return 0;
}

int keypressConfigSave(dword key, dword state, dword number) {
  LogWriteEntry(2, "Saving configuration.");
  saveINISettings();
  LogWriteEntry(3, "Updating running configuration.");
  // The intervals are recomputed from the settings as edited before cronApplyFrequencies puts them
  // into effect.
  calculateFreq();
  cronApplyFrequencies();
  LogWriteEntry(3, "Updated running configuration.");
  // Leaves through the Exit path, so the layout, key level and menu are torn down in one place.
  return keypressConfigExit(key, state, number);
}

int keypressConfigExit(dword, dword, dword) {
  LogPrintf(3, "Closing configuration screen. (keyTable.level = %d)",
            static_cast<int>(keyTable.level));
  // The font and layout follow the font and border settings, which may have been changed on this
  // screen even when nothing was saved.
  setFont();
  calcGeo();
  khDeRegisterLevel();
  OSDMenuDestroyNoOSDUpdate();
  gConfigActive = 0;
  // cfgMenuFlag is set when the screen was opened from the overlay's Menu key; in that case the
  // overlay is shown again, and otherwise normal viewing resumes.
  if (cfgMenuFlag) {
    cfgMenuFlag = 0;
    displayEvLogue();
  } else {
    TAP_EnterNormal();
  }
  return 0;
}

int keypressDisplayConfig(dword, dword, dword) {
  // The flag is set before opening, so closing the screen brings the overlay back.
  cfgMenuFlag = 1;
  doConfigScreen();
  return 0;
}
