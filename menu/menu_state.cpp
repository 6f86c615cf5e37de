/*
 * Owns the menu toolkit's state: the menu levels, the OSD region, the dirty flags and the seven
 * shared fonts. OSDMenuInitialize clears the current level and allocates its item array, after
 * which items, buttons and a logo are added. Each add sets its part's dirty flag, so the next
 * OSDMenuUpdate repaints only that part. Fonts are loaded by whichever of menu or message box
 * comes first, and freed only when neither is shown. The reset functions forget everything without
 * freeing.
 */
#include "menu/menu_state.h"

#include <cstdio>
#include <cstring>

#include "menu/menu_internal.h"
#include "platform/tap_api.h"
#include "support/text_copy.h"

tMenu Menu[kMenuLevels];
int CurrentMenuLevel = 0;
word OSDRgn = 0;
int OSDDirty = 0, TitleDirty = 0, ListDirty = 0, ButtonsDirty = 0, LogoDirty = 0;
dword LastUnprocessedOSDMenuKey = 0;

tFontDataUC OSDMenuFont_10, OSDMenuFont_12, OSDMenuFont_14, OSDMenuFont_16, OSDMenuFont_18,
    OSDMenuFont_20, OSDMenuFont_20B;

namespace {

constexpr dword kButtonColor = 0xFFE6E6FA;
constexpr int kButtonLineX = 55;
// The tops of the button lines, 24 pixels apart.
constexpr dword kButtonLineY[kMenuButtonLines] = {487, 511, 535};
constexpr int kValueX = 350;

// Guards against loading or freeing the fonts twice, because both the menu and the message box
// call these functions.
bool gFontsLoaded = false;

struct FontFile {
  const char* name;
  tFontDataUC* font;
};
const FontFile kFontFiles[] = {
    {"Calibri_10.ufnt", &OSDMenuFont_10},   {"Calibri_12.ufnt", &OSDMenuFont_12},
    {"Calibri_14.ufnt", &OSDMenuFont_14},   {"Calibri_16.ufnt", &OSDMenuFont_16},
    {"Calibri_18.ufnt", &OSDMenuFont_18},   {"Calibri_20.ufnt", &OSDMenuFont_20},
    {"Calibri_20B.ufnt", &OSDMenuFont_20B},
};

void freeItems(tMenu& m) {
  if (m.Item != nullptr) TAP_MemFree(m.Item);
  m.Item = nullptr;
  m.NrItems = m.MaxItems = 0;
}

}  // namespace

void OSDMenuLoadStdFonts() {
  if (gFontsLoaded) return;
  for (const FontFile& f : kFontFiles) FMUC_LoadFontFile(f.name, f.font);
  gFontsLoaded = true;
}

void OSDMenuFreeStdFonts() {
  if (!gFontsLoaded) return;
  for (const FontFile& f : kFontFiles) FMUC_FreeFontFile(f.font);
  gFontsLoaded = false;
}

void OSDMenuInitialize(int longTextScrolling, int valueColumn, int numbered, int wrap,
                       const char* leftTitle, const char* rightTitle) {
  tMenu& m = Menu[CurrentMenuLevel];
  // Items of an earlier menu on this level are freed before memset wipes the pointer to them.
  freeItems(m);
  std::memset(&m, 0, sizeof m);
  // An existing region is deleted, so the next OSDMenuUpdate creates a fresh one and redraws
  // everything.
  if (OSDRgn != 0) {
    TAP_Osd_Delete(OSDRgn);
    OSDRgn = 0;
  }
  OSDMenuLoadStdFonts();
  m.Item = static_cast<tItem*>(TAP_MemAlloc(kMenuItemsStep * sizeof(tItem)));
  // A failed allocation leaves MaxItems at 0, and OSDMenuItemAdd then grows the array from there.
  m.MaxItems = m.Item != nullptr ? kMenuItemsStep : 0;
  m.ScrollLoadedText = longTextScrolling;
  m.hasValueColumn = valueColumn;
  m.ValueXPos = kValueX;
  m.NumberedItems = numbered;
  m.AllowScrollingOfLongText = wrap;
  for (int line = 0; line < kMenuButtonLines; line++) {
    m.ButtonXStart[line] = kButtonLineX;
    for (tButtons& b : m.Buttons[line]) b.Color = kButtonColor;
  }
  copyText(m.TitleLeft, sizeof m.TitleLeft, leftTitle);
  copyText(m.TitleRight, sizeof m.TitleRight, rightTitle);
  OSDDirty = TitleDirty = ListDirty = ButtonsDirty = LogoDirty = 1;
}

int OSDMenuItemAdd(const char* name, const char* value, TYPE_GrData* nameIcon,
                   TYPE_GrData* valueIcon, int selectable, int valueArrows, int data) {
  if (name == nullptr || name[0] == '\0') return 0;
  tMenu& m = Menu[CurrentMenuLevel];
  // Grows by kMenuItemsStep into a new block and copies the items over. If allocation fails, the
  // old items stay and the add returns 0.
  if (m.NrItems >= m.MaxItems) {
    const int grown = m.MaxItems + kMenuItemsStep;
    auto* items = static_cast<tItem*>(TAP_MemAlloc(grown * sizeof(tItem)));
    if (items == nullptr) return 0;
    if (m.Item != nullptr) {
      TAP_MemCpy(items, m.Item, m.NrItems * sizeof(tItem));
      TAP_MemFree(m.Item);
    }
    m.Item = items;
    m.MaxItems = grown;
  }
  tItem& it = m.Item[m.NrItems];
  std::memset(&it, 0, sizeof it);
  copyText(it.Name, sizeof it.Name, name);
  copyText(it.Value, sizeof it.Value, value);
  it.pNameIconGd = nameIcon;
  it.pValueIconGd = valueIcon;
  it.TextColor = 0xFFFFFFFF;
  it.Selectable = selectable;
  it.ValueArrows = valueArrows;
  it.ID = data;
  // A value of -1 makes the shown number the item's position.
  it.CustomIndex = -1;
  // One item with arrows is enough to hand Left and Right to the caller for the whole menu.
  if (valueArrows) m.hasValueArrows = 1;
  m.NrItems++;
  ListDirty = 1;
  return 1;
}

int OSDMenuItemModifyValue(int index, const char* value) {
  tMenu& m = Menu[CurrentMenuLevel];
  if (value == nullptr || index < 0 || index >= m.NrItems) return 0;
  copyText(m.Item[index].Value, sizeof m.Item[index].Value, value);
  ListDirty = 1;
  return 1;
}

int OSDMenuGetCurrentItem() {
  return Menu[CurrentMenuLevel].CurrentSelection;
}

int OSDMenuGetNrItems() {
  return Menu[CurrentMenuLevel].NrItems;
}

int OSDMenuButtonAdd(int line, int icon, TYPE_GrData* graphic, const char* text) {
  // line is 1-based here but stored 0-based.
  if (line < 1 || line > kMenuButtonLines) return 0;
  TYPE_GrData* gd = OSDMenuGetIconPointer(icon, graphic);
  tMenu& m = Menu[CurrentMenuLevel];
  const int l = line - 1;
  if (gd == nullptr || text == nullptr || m.NrButtons[l] >= kMenuButtonsPerLine) return 0;
  tButtons& b = m.Buttons[l][m.NrButtons[l]];
  b.X = m.ButtonXStart[l];
  b.Y = kButtonLineY[l];
  b.pButtonGd = gd;
  copyText(b.Text, sizeof b.Text, text);
  // The next button starts after the icon, the text and 8 pixels: a 30-pixel icon with 60-pixel
  // text moves the start by 98.
  m.ButtonXStart[l] += gd->width + FMUC_GetStringWidth(b.Text, &OSDMenuFont_12) + 8;
  m.NrButtons[l]++;
  ButtonsDirty = 1;
  return 1;
}

void OSDMenuLogo(int x, int y, TYPE_GrData* graphic) {
  tMenu& m = Menu[CurrentMenuLevel];
  m.LogoX = x;
  m.LogoY = y;
  m.pLogoGd = graphic;
  LogoDirty = 1;
}

void OSDMenuDestroyNoOSDUpdate() {
  if (OSDRgn != 0) {
    TAP_Osd_Delete(OSDRgn);
    OSDRgn = 0;
  }
  freeItems(Menu[CurrentMenuLevel]);
  // The fonts stay loaded while a message box still uses them.
  if (!messageBoxShown()) OSDMenuFreeStdFonts();
}

void resetOSDMenu() {
  // Memory of an earlier plug-in instance belongs to its firmware: only forget it.
  std::memset(Menu, 0, sizeof Menu);
  CurrentMenuLevel = 0;
  OSDRgn = MessageBoxOSDRgn = 0;
  OSDDirty = TitleDirty = ListDirty = ButtonsDirty = LogoDirty = 0;
  LastUnprocessedOSDMenuKey = 0;
  MessageBoxAllowScrollOver = MessageBoxNoNormalMode = 0;
  std::memset(&MessageBox, 0, sizeof MessageBox);
  gFontsLoaded = false;
  for (const FontFile& f : kFontFiles) {
    std::memset(f.font, 0, sizeof *f.font);
    f.font->file = -1;
  }
}

void resetMenuState() {
  resetOSDMenu();
  resetMissingFontWindow();
}
