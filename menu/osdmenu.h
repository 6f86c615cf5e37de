// The dialog toolkit: a scrollable list menu (title, numbered lines, a value
// column with arrows, three lines of key-caption buttons, a logo) and a
// centred message box (title, up to five text lines, up to five buttons).
// Both draw with the Unicode font files and redraw only what changed.
//
// A message box for a question, as the remember and archive dialogs use it:
//
//   OSDMenuMessageBoxInitialize("Remember Location", "Remember this position?");
//   OSDMenuMessageBoxButtonAdd("Yes");           // button 0
//   OSDMenuMessageBoxButtonAdd("No");            // button 1
//   OSDMenuMessageBoxButtonSelect(1);            // "No" highlighted
//   OSDMenuMessageBoxShow();                     // saves the screen under it, draws, syncs
//   ... the caller's own key handlers: Left/Right call
//   OSDMenuMessageBoxButtonSelect(OSDMenuMessageBoxLastButton() -/+ 1);
//   Ok reads OSDMenuMessageBoxLastButton(), then OSDMenuMessageBoxDestroy()
//   (or OSDMenuMessageBoxDestroyNoOSDUpdate() to stay out of normal mode).
//
// Or hand every key event to OSDMenuEvent, which moves the selection with
// Left/Right, closes with Ok (selection kept) or Exit (selection -1).
#pragma once

#include "platform/tap_records.h"
#include "platform/tap_types.h"

constexpr int kMenuLevels = 5;              ///< menu states; Evlogue uses level 0
constexpr int kMenuItemsStep = 30;          ///< items allocated at a time
constexpr int kMenuButtonLines = 3;         ///< button lines 1-3
constexpr int kMenuButtonsPerLine = 20;     ///< buttons a line holds
constexpr int kMenuLinesPerPage = 10;       ///< visible list lines
constexpr int kMessageBoxMaxButtons = 5;    ///< buttons a message box holds
constexpr int kMenuIconCallerGraphic = 57;  ///< icon number for a graphic given by the caller

struct tItem {
  char Name[128];
  char Value[128];
  TYPE_GrData* pNameIconGd;
  TYPE_GrData* pValueIconGd;
  dword ColorPatch;  ///< colour of a value swatch, 0: none
  dword TextColor;   ///< 0xFFFFFFFF (-1): white
  int Selectable;
  int ValueArrows;
  int ID;           ///< the caller's data word
  int CustomIndex;  ///< own line number, -1: the index
};

struct tButtons {
  dword X, Y;
  TYPE_GrData* pButtonGd;
  dword Color;
  char Text[256];
};

struct tMenu {
  tItem* Item;
  int NrItems;
  int MaxItems;
  int CurrentSelection;
  int CurrentTopIndex;
  int ScrollLoadedText;
  int hasValueColumn;
  int ValueXPos;
  int AllowScrollingOfLongText;  ///< wrap: past either end continues at the other end
  int NumberedItems;
  int hasValueArrows;
  tButtons Buttons[kMenuButtonLines][kMenuButtonsPerLine];
  int NrButtons[kMenuButtonLines];
  int ButtonXStart[kMenuButtonLines];
  char TitleLeft[256];
  char TitleRight[256];
  int LogoX, LogoY;
  TYPE_GrData* pLogoGd;
};

struct tMessageBox {
  dword NrButtons;
  dword CurrentButton;
  char Button[kMessageBoxMaxButtons][256];
  char title[256];
  char text[256];
};

extern tMenu Menu[kMenuLevels];
extern int CurrentMenuLevel;
extern tMessageBox MessageBox;
extern int MessageBoxAllowScrollOver;  ///< Left/Right continue at the other end
extern int MessageBoxNoNormalMode;     ///< closing through OSDMenuEvent leaves normal mode alone
extern word OSDRgn;                    ///< the menu's region, 0: none
extern word MessageBoxOSDRgn;          ///< the message box's region, 0: none
extern int OSDDirty, TitleDirty, ListDirty, ButtonsDirty, LogoDirty;
extern dword LastUnprocessedOSDMenuKey;  ///< the last key the menu did not use

// ---- List menu ----

/// Starts a menu at the current level: clears it, deletes a menu region left
/// from before, loads the fonts, allocates 30 items, copies the titles (null:
/// empty). `wrap` 1: Up on the first line goes to the last and so on.
void OSDMenuInitialize(int longTextScrolling, int valueColumn, int numbered, int wrap,
                       const char* leftTitle, const char* rightTitle);
/// Appends an item; 0 for an empty or null name or when the items cannot grow.
int OSDMenuItemAdd(const char* name, const char* value, TYPE_GrData* nameIcon,
                   TYPE_GrData* valueIcon, int selectable, int valueArrows, int data);
/// Replaces an item's value text; 0 for a bad index or a null value.
int OSDMenuItemModifyValue(int index, const char* value);
/// Index of the highlighted item.
int OSDMenuGetCurrentItem();
/// Number of items.
int OSDMenuGetNrItems();
/// Adds a button to line 1-3 (y 487, 511, 535): `icon` by number
/// (OSDMenuGetIconPointer; `graphic` for number 57), then `text`. 0 for a
/// line outside 1-3, a null text, no icon, or a full line.
int OSDMenuButtonAdd(int line, int icon, TYPE_GrData* graphic, const char* text);
/// The logo and its place.
void OSDMenuLogo(int x, int y, TYPE_GrData* graphic);
/// Creates the menu region if needed (then everything is dirty and the
/// firmware's normal state is left), redraws the dirty parts, syncs unless
/// `noSync`.
void OSDMenuUpdate(int noSync);
/// Offers a firmware event to the open dialog (message box first, then the
/// menu). 1 and *param1 = 0 when the key was used; 0 otherwise.
int OSDMenuEvent(word* event, dword* param1, dword* param2);
/// Deletes the menu region and frees the items and fonts; draws nothing.
void OSDMenuDestroyNoOSDUpdate();
/// The first visible item, moved as little as possible to show the highlight.
void OSDCalcIndices();

/// The key-caption graphic of icon number `icon` (1-10 the digits 0-9,
/// 11-56 the named keys, 57 `caller`); null for 0, 58 and above, and for the
/// keys this build has no picture of.
TYPE_GrData* OSDMenuGetIconPointer(int icon, TYPE_GrData* caller);

/// Icon numbers of the keys the plug-in's own dialogs use.
enum : int {
  ST_ButtonExit = 17,
  ST_ButtonGreen = 21,
  ST_ButtonInfo = 23,
  ST_ButtonJumpEnd = 24,
  ST_ButtonOk = 31,
  ST_ButtonRecord = 38,
  ST_ButtonSelect = 43,
  ST_ButtonStop = 46,
  ST_ButtonYellow = 55,
};

// ---- Message box ----

/// Closes an open message box, loads the fonts, empties the buttons, copies
/// title and text (at most 255 bytes each; CR or LF start a new text line,
/// five lines at most).
void OSDMenuMessageBoxInitialize(const char* title, const char* text);
/// Appends a button (ignored beyond five and for a null text).
void OSDMenuMessageBoxButtonAdd(const char* text);
/// Selects button `index` (ignored unless below the count); redraws the box
/// when it is shown.
void OSDMenuMessageBoxButtonSelect(dword index);
/// Shows or redraws the box (nothing without buttons).
void OSDMenuMessageBoxShow();
/// The selected button; -1 after the box was closed with Exit through OSDMenuEvent.
int OSDMenuMessageBoxLastButton();
/// Whether a message box is on screen.
int OSDMenuMessageBoxIsShown();
/// Deletes the box region and puts back the screen under it (into the menu
/// region when one is open); frees the fonts when no menu needs them.
void OSDMenuMessageBoxDestroyNoOSDUpdate();
/// As above, then syncs and, with no menu open, returns to normal display.
void OSDMenuMessageBoxDestroy();

/// The region of the missing-font window; 0 while it is not shown.
extern word MissingFontOSDRgn;
/// Shows (or updates) the window that says a font file of the dialogs is
/// missing: the plug-in's name, `failure` and "Please install the font",
/// drawn with the compiled-in font. It goes by itself after five seconds.
/// Start-up installs it as FMUC_MissingFontHandler.
void OSDMenuMissingFont(const char* failure);
/// Puts the missing-font window, when shown, above a region the dialogs have
/// just made.
void OSDMenuMissingFontRaise();
/// Removes the missing-font window at once (at shutdown).
void OSDMenuMissingFontClose();
