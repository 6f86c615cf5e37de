/*
 * Paints the current menu level onto a full-screen 720x576 OSD region. OSDMenuUpdate creates the
 * region on first use and keeps the selection on the page through OSDCalcIndices. It then redraws
 * only the parts whose dirty flags are set, and clears every flag afterwards; OSDDirty stands for
 * all parts at once. The list shows one page starting at CurrentTopIndex, with the scroll bar
 * beside it.
 */
#include <cstdio>

#include "graphics/builtin_graphics.h"
#include "menu/menu_internal.h"
#include "platform/tap_api.h"

namespace {

constexpr dword kBackground = 0xFF101010;
constexpr dword kListBackground = 0xFF1E1E1E;
constexpr dword kTitleColor = 0xFFE6E6FA;
constexpr dword kRightTitleColor = 0xFF666666;
constexpr dword kDisabledColor = 0xFF80808C;
constexpr dword kTitleMaxX = 658;
constexpr dword kTextMaxX = 645;
constexpr dword kButtonMaxX = 670;
constexpr int kListX = 60, kListY = 96, kListW = 600, kListH = 367;
constexpr int kLineY = 99, kLineStep = 37;
constexpr int kScrollX = 662, kScrollY = 95, kKnobX = 663, kKnobY = 108, kKnobTravel = 321;

void drawBackground() {
  TAP_Osd_Draw3dBoxFill(OSDRgn, 0, 0, 720, 576, kBackground, kBackground, kBackground);
  TAP_Osd_FillBox(OSDRgn, 50, 479, 614, 2, 0xFF808080);
}

void drawTitle(const tMenu& m) {
  // The title band, cleared when only the titles changed.
  TAP_Osd_FillBox(OSDRgn, 50, 30, 614, 60, kBackground);
  FMUC_PutStringAA(OSDRgn, 53, 37, kTitleMaxX, m.TitleLeft, kTitleColor, 0, &OSDMenuFont_20, 0, 0,
                   1);
  // The right title starts 58 pixels past the left title's width, so a 200-pixel left title (drawn
  // from x 53) puts it at x 258, just after the left one ends.
  const int x = FMUC_GetStringWidth(m.TitleLeft, &OSDMenuFont_20) + 58;
  FMUC_PutStringAA(OSDRgn, x, 49, kTitleMaxX, m.TitleRight, kRightTitleColor, 0, &OSDMenuFont_16, 1,
                   2, 1);
}

void drawLogo(const tMenu& m) {
  if (m.pLogoGd != nullptr) TAP_Osd_PutGd(OSDRgn, m.LogoX, m.LogoY, m.pLogoGd, 1);
}

void drawButtons(const tMenu& m) {
  TAP_Osd_FillBox(OSDRgn, 50, 483, 620, 76, kBackground);
  for (int line = 0; line < kMenuButtonLines; line++)
    for (int i = 0; i < m.NrButtons[line]; i++) {
      const tButtons& b = m.Buttons[line][i];
      TAP_Osd_PutGd(OSDRgn, b.X, b.Y, b.pButtonGd, 1);
      FMUC_PutStringAA(OSDRgn, b.X + b.pButtonGd->width + 2, b.Y + 2, kButtonMaxX, b.Text, b.Color,
                       0, &OSDMenuFont_12, 1, 0, 1);
    }
}

void drawScrollBar(const tMenu& m) {
  if (m.NrItems <= kMenuLinesPerPage) {
    TAP_Osd_PutGd(OSDRgn, kScrollX, kScrollY, &_ScrollBarInvisible_Gd, 0);
    return;
  }
  TAP_Osd_PutGd(OSDRgn, kScrollX, kScrollY, &_ScrollBarVisible_Gd, 0);
  // The knob travels 321 pixels from the first item to the last. With 21 items and item 10
  // selected, it sits at 108 + 10*321/20 = 268. The early return leaves this only for lists longer
  // than one page.
  TAP_Osd_PutGd(OSDRgn, kKnobX, kKnobY + m.CurrentSelection * kKnobTravel / (m.NrItems - 1),
                &_ScrollBarKnob_Gd, 1);
}

// Takes the widest icon over all items, not just the visible page, so the text columns do not
// shift while scrolling; gives 0 when no item has an icon.
int widestIcon(const tMenu& m, bool value) {
  int widest = 0;
  for (int i = 0; i < m.NrItems; i++) {
    const TYPE_GrData* gd = value ? m.Item[i].pValueIconGd : m.Item[i].pNameIconGd;
    if (gd != nullptr && gd->width > widest) widest = gd->width;
  }
  return widest;
}

void drawList(const tMenu& m) {
  TAP_Osd_Draw3dBoxFill(OSDRgn, kListX, kListY, kListW, kListH, kListBackground, kListBackground,
                        kListBackground);
  const int nameIcons = widestIcon(m, false);
  const int valueIcons = widestIcon(m, true);
  // Names start at 76, or at 101 to make room for the number, plus the widest name icon and an
  // 8-pixel gap. For example, a numbered list with a 24-pixel icon gives 101 + 32 = 133.
  const int nameX = (m.NumberedItems ? 101 : 76) + (nameIcons > 0 ? nameIcons + 8 : 0);
  const dword nameMaxX = m.hasValueColumn ? m.ValueXPos : kTextMaxX;
  // Values start 45 past ValueXPos, plus any value icon column; with the default 350 and no icons,
  // that is 395.
  const int valueX = m.ValueXPos + 45 + (valueIcons > 0 ? valueIcons + 8 : 0);
  // Every line of the page is visited. Lines past the last item get only the separator, because
  // highlighted requires index < NrItems.
  for (int k = 0; k < kMenuLinesPerPage; k++) {
    const int index = m.CurrentTopIndex + k;
    const int y = kLineY + kLineStep * k;
    const bool highlighted = index == m.CurrentSelection && index < m.NrItems;
    if (highlighted) {
      OSDMenuDrawCursor(kListX, kListY - 1 + kLineStep * k, kListW);
    } else {
      TAP_Osd_FillBox(OSDRgn, kListX, 130 + kLineStep * k, kListW, 2, kBackground);
    }
    if (index >= m.NrItems) continue;
    const tItem& it = m.Item[index];
    const dword color = it.Selectable ? it.TextColor : kDisabledColor;
    if (m.NumberedItems) {
      char number[16];
      // Shows CustomIndex when it is set, otherwise the 1-based position, always with at least two
      // digits: item 4 shows "04".
      std::snprintf(number, sizeof number, "%2.2d",
                    it.CustomIndex >= 0 ? it.CustomIndex : index + 1);
      FMUC_PutStringAA(OSDRgn, 71, y, nameX, number, color, 0, &OSDMenuFont_14, 0, 0, 1);
    }
    if (it.pNameIconGd != nullptr)
      TAP_Osd_PutGd(OSDRgn, nameX - nameIcons - 8, y, it.pNameIconGd, 1);
    FMUC_PutStringAA(OSDRgn, nameX, y, nameMaxX, it.Name, color, 0, &OSDMenuFont_14, 1, 0, 1);
    if (!m.hasValueColumn) continue;
    if (it.pValueIconGd != nullptr)
      TAP_Osd_PutGd(OSDRgn, valueX - valueIcons - 8, y, it.pValueIconGd, 1);
    // A nonzero ColorPatch paints a 20x18 swatch at ValueXPos + 45, the same x where a value icon
    // would sit.
    if (it.ColorPatch != 0) TAP_Osd_FillBox(OSDRgn, m.ValueXPos + 45, y + 4, 20, 18, it.ColorPatch);
    FMUC_PutStringAA(OSDRgn, valueX, y, kTextMaxX, it.Value, color, 0, &OSDMenuFont_14, 1, 0, 1);
    if (highlighted && it.ValueArrows) {
      TAP_Osd_PutGd(OSDRgn, m.ValueXPos + 20, y + 5, &_ArrowLeft_Gd, 1);
      TAP_Osd_PutGd(OSDRgn, 640, y + 5, &_ArrowRight_Gd, 1);
    }
  }
}

}  // namespace

void OSDMenuDrawCursor(dword x, dword y, dword width) {
  (void)width;  // the cursor graphic is the list's width
  TAP_Osd_PutGd(OSDRgn, x, y, &_Cursor_Gd, 0);
}

// Scrolls the page just enough to keep the selection visible. A selection above the top becomes
// the top; one below the page becomes its last line. With a 10-line page, selection 14 gives top
// 5.
void OSDCalcIndices() {
  tMenu& m = Menu[CurrentMenuLevel];
  if (m.CurrentSelection < m.CurrentTopIndex) m.CurrentTopIndex = m.CurrentSelection;
  if (m.CurrentSelection >= m.CurrentTopIndex + kMenuLinesPerPage)
    m.CurrentTopIndex = m.CurrentSelection - kMenuLinesPerPage + 1;
  if (m.CurrentTopIndex < 0) m.CurrentTopIndex = 0;
}

void OSDMenuUpdate(int noSync) {
  const tMenu& m = Menu[CurrentMenuLevel];
  // The first update creates the region, marks every part dirty, leaves normal mode and calls
  // OSDMenuMissingFontRaise.
  if (OSDRgn == 0) {
    OSDRgn = TAP_Osd_Create(0, 0, 720, 576, 0, 0);
    OSDDirty = TitleDirty = ListDirty = ButtonsDirty = LogoDirty = 1;
    TAP_ExitNormal();
    OSDMenuMissingFontRaise();
  }
  OSDCalcIndices();
  if (OSDDirty) drawBackground();
  if (OSDDirty || TitleDirty) drawTitle(m);
  if (OSDDirty || TitleDirty || LogoDirty) drawLogo(m);  // the title band covers it
  if (OSDDirty || ButtonsDirty) drawButtons(m);
  if (OSDDirty || ListDirty) {
    drawScrollBar(m);
    drawList(m);
  }
  OSDDirty = TitleDirty = ListDirty = ButtonsDirty = LogoDirty = 0;
  if (!noSync) TAP_Osd_Sync();
}
