// What the toolkit's files share among themselves: the loaded fonts and the
// drawing steps.
#pragma once

#include "fonts/fmuc_font.h"
#include "menu/osdmenu.h"

// The toolkit's fonts, loaded by the first dialog and freed by the last.
extern tFontDataUC OSDMenuFont_10, OSDMenuFont_12, OSDMenuFont_14, OSDMenuFont_16, OSDMenuFont_18,
    OSDMenuFont_20, OSDMenuFont_20B;

/// Loads the seven font files unless they are loaded.
void OSDMenuLoadStdFonts();
/// Frees them.
void OSDMenuFreeStdFonts();

/// The cursor bar of a highlighted line.
void OSDMenuDrawCursor(dword x, dword y, dword width);
/// Whether the message box region exists.
inline bool messageBoxShown() {
  return MessageBoxOSDRgn != 0;
}
/// The key handling of an open message box; 1 when the key was used.
int OSDMenuMessageBoxEvent(dword key);
