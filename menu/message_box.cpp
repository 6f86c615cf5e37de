/*
 * Shows a message box of up to five text lines and a row of buttons in its own 380x190 region,
 * centred on the screen. Callers initialize it, add buttons, optionally preselect one, then show
 * it; while it is shown, OSDMenuEvent passes keys here. Ok or Exit closes the box and records the
 * chosen button, or -1 for Exit. When a menu is shown, the part of it under the box is saved and
 * then restored on destroy.
 */
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "graphics/builtin_graphics.h"
#include "menu/menu_internal.h"
#include "platform/firmware_symbols.h"
#include "platform/keys.h"
#include "platform/tap_api.h"

tMessageBox MessageBox;
int MessageBoxAllowScrollOver = 0;
int MessageBoxNoNormalMode = 0;
word MessageBoxOSDRgn = 0;

namespace {

constexpr int kBoxW = 380, kBoxH = 190;
// Centred on the screen, this gives x 170, y 193.
constexpr int kBoxX = (720 - kBoxW) / 2, kBoxY = (576 - kBoxH) / 2;
constexpr int kMaxLines = 5;
constexpr int kButtonW = 100, kButtonH = 25, kButtonY = 120;

byte* gSavedScreen = nullptr;  ///< the screen part under the box
word gSavedFrom = 0;           ///< the region it came from
dword gSavedX = 0, gSavedY = 0;
int gLastButton = 0;  ///< the selection, -1 after Exit

// Where the menu region lies on the screen: the first two u16 of its entry in
// the firmware's region table; 0, 0 when the firmware does not offer the table.
void regionOrigin(word region, dword* x, dword* y) {
  *x = *y = 0;
  const auto* table = static_cast<const byte*>(FW_osdInfo());
  if (table == nullptr) return;
  // Entries are 16 bytes apart, so region 3's entry starts at byte 48.
  const byte* entry = table + std::ptrdiff_t{16} * region;
  word ox = 0, oy = 0;
  std::memcpy(&ox, entry, 2);
  std::memcpy(&oy, entry + 2, 2);
  *x = ox;
  *y = oy;
}

// Cuts the text at \n, \r or \r\n and keeps the first five lines. A trailing line break yields an
// empty last line.
int splitLines(char lines[kMaxLines][256]) {
  int count = 0, length = 0;
  for (const char* p = MessageBox.text;; p++) {
    if (*p == '\0' || *p == '\r' || *p == '\n') {
      if (count < kMaxLines) {
        lines[count][length] = '\0';
        count++;
      }
      length = 0;
      if (*p == '\0') break;
      if (*p == '\r' && p[1] == '\n') p++;
      continue;
    }
    if (count < kMaxLines) lines[count][length++] = *p;
  }
  return count;
}

void drawBox() {
  const word r = MessageBoxOSDRgn;
  TAP_Osd_PutGd(r, 0, 0, &_InfoBox_Gd, 0);
  FMUC_PutStringAA(r, 0, 10, kBoxW, MessageBox.title, 0xFFE89211, 0, &OSDMenuFont_14, 1, 1, 1);
  char lines[kMaxLines][256];
  const int count = splitLines(lines);
  for (int i = 0; i < count; i++)
    FMUC_PutStringAA(r, 5, 77 - 10 * count + 20 * i, kBoxW - 5, lines[i], 0xFFC0C0C0, 0,
                     &OSDMenuFont_14, 1, 1, 1);
  // The selected button last: with three and more buttons neighbours overlap by a few pixels.
  for (int pass = 0; pass < 2; pass++)
    for (dword i = 0; i < MessageBox.NrButtons; i++) {
      const bool selected = i == MessageBox.CurrentButton;
      if (selected != (pass == 1)) continue;
      // Button centres are spread evenly at (i+1)/(n+1) of the box width, so two buttons centre at
      // 126 and 253.
      const int cx = static_cast<int>((i + 1) * kBoxW / (MessageBox.NrButtons + 1));
      const int x = cx - kButtonW / 2;
      if (selected) {
        TAP_Osd_PutGd(r, x, kButtonY, &_MessageBoxSelectedButtonBackground_Gd, 0);
      } else {
        TAP_Osd_FillBox(r, x, kButtonY, kButtonW, kButtonH, 0xFF242424);
      }
      FMUC_PutStringAA(r, x, kButtonY + 4, x + kButtonW, MessageBox.Button[i],
                       selected ? 0xFF282828 : 0xFFE6E6FA, 0, &OSDMenuFont_14, 1, 1, 1);
    }
  TAP_Osd_Sync();
}

}  // namespace

void OSDMenuMessageBoxInitialize(const char* title, const char* text) {
  if (messageBoxShown()) OSDMenuMessageBoxDestroyNoOSDUpdate();
  OSDMenuLoadStdFonts();
  std::memset(&MessageBox, 0, sizeof MessageBox);
  MessageBoxAllowScrollOver = MessageBoxNoNormalMode = 0;
  std::snprintf(MessageBox.title, sizeof MessageBox.title, "%s", title != nullptr ? title : "");
  std::snprintf(MessageBox.text, sizeof MessageBox.text, "%s", text != nullptr ? text : "");
  gLastButton = 0;
}

void OSDMenuMessageBoxButtonAdd(const char* text) {
  if (text == nullptr || MessageBox.NrButtons >= kMessageBoxMaxButtons) return;
  std::snprintf(MessageBox.Button[MessageBox.NrButtons], 256, "%s", text);
  MessageBox.NrButtons++;
}

void OSDMenuMessageBoxButtonSelect(dword index) {
  if (index >= MessageBox.NrButtons) return;
  MessageBox.CurrentButton = index;
  gLastButton = static_cast<int>(index);
  if (messageBoxShown()) drawBox();
}

void OSDMenuMessageBoxShow() {
  // Without a button there is nothing to answer with, so showing does nothing.
  if (MessageBox.NrButtons == 0) return;
  if (!messageBoxShown()) {
    OSDMenuLoadStdFonts();
    if (OSDRgn != 0) {
      dword ox = 0, oy = 0;
      regionOrigin(OSDRgn, &ox, &oy);
      gSavedFrom = OSDRgn;
      // The saved part is taken in the menu region's own coordinates, the box position minus the
      // region origin. With no menu region, nothing is saved.
      gSavedX = kBoxX - ox;
      gSavedY = kBoxY - oy;
    } else {
      gSavedFrom = 0;
      gSavedX = kBoxX;
      gSavedY = kBoxY;
    }
    gSavedScreen =
        gSavedFrom != 0 ? TAP_Osd_SaveBox(gSavedFrom, gSavedX, gSavedY, kBoxW, kBoxH) : nullptr;
    MessageBoxOSDRgn = TAP_Osd_Create(kBoxX, kBoxY, kBoxW, kBoxH, 0, 0);
    TAP_ExitNormal();
    OSDMenuMissingFontRaise();
  }
  gLastButton = static_cast<int>(MessageBox.CurrentButton);
  drawBox();
}

int OSDMenuMessageBoxLastButton() {
  return gLastButton;
}

int OSDMenuMessageBoxIsShown() {
  return messageBoxShown() ? 1 : 0;
}

void OSDMenuMessageBoxDestroyNoOSDUpdate() {
  if (MessageBoxOSDRgn != 0) {
    TAP_Osd_Delete(MessageBoxOSDRgn);
    MessageBoxOSDRgn = 0;
  }
  if (gSavedScreen != nullptr) {
    // The saved part is restored only into the same menu region if it still exists; the saved copy
    // is freed either way.
    if (gSavedFrom != 0 && gSavedFrom == OSDRgn)
      TAP_Osd_RestoreBox(gSavedFrom, gSavedX, gSavedY, kBoxW, kBoxH, gSavedScreen);
    TAP_MemFree(gSavedScreen);
    gSavedScreen = nullptr;
  }
  gSavedFrom = 0;
  if (OSDRgn == 0) OSDMenuFreeStdFonts();
}

void OSDMenuMessageBoxDestroy() {
  OSDMenuMessageBoxDestroyNoOSDUpdate();
  TAP_Osd_Sync();
  // Normal mode comes back only when no menu remains on screen.
  if (OSDRgn == 0) TAP_EnterNormal();
}

int OSDMenuMessageBoxEvent(dword key) {
  const dword count = MessageBox.NrButtons;
  dword current = MessageBox.CurrentButton;
  switch (key) {
    case RKEY_Right:
      // Right on the last button stays put, unless scroll-over is allowed, in which case it moves
      // to the first button.
      if (current + 1 < count) {
        current++;
      } else if (MessageBoxAllowScrollOver) {
        current = 0;
      }
      OSDMenuMessageBoxButtonSelect(current);
      return 1;
    case RKEY_Left:
      if (current > 0) {
        current--;
      } else if (MessageBoxAllowScrollOver && count > 0) {
        current = count - 1;
      }
      OSDMenuMessageBoxButtonSelect(current);
      return 1;
    case RKEY_Ok:
    case RKEY_Exit:
      if (MessageBoxNoNormalMode) {
        OSDMenuMessageBoxDestroyNoOSDUpdate();
      } else {
        OSDMenuMessageBoxDestroy();
      }
      // This is set after destroy, which leaves gLastButton alone, so OSDMenuMessageBoxLastButton
      // gives the final choice, or -1 for Exit.
      gLastButton = key == RKEY_Exit ? -1 : static_cast<int>(current);
      return 1;
    default: return 0;
  }
}
