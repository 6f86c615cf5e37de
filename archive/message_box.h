// The message box the archive and remember dialogs ask their questions in.
// The dialogs' logic (which question, which buttons, what each answer does)
// lives with the dialogs; drawing the box is the menu toolkit's, which fills
// these calls in when it starts. While a call is null the dialog still keeps
// its state and key level, and only the box is not drawn.
#pragma once

#include "platform/tap_types.h"

struct DialogMessageBox {
  /// Starts a new box with `title` and `text`.
  void (*initialize)(const char* title, const char* text);
  /// Adds a button, numbered from 0 in the order added.
  void (*buttonAdd)(const char* text);
  /// Highlights button `button`.
  void (*buttonSelect)(dword button);
  /// Puts the box on screen.
  void (*show)();
  /// The button highlighted when the box was answered.
  dword (*lastButton)();
  /// Removes the box without refreshing the screen.
  void (*destroyNoOSDUpdate)();
};

/// The toolkit's box; every member null until the toolkit fills it in.
extern DialogMessageBox dialogMessageBox;

/// Index of the highlighted button of the open question box (0 first).
extern int gRememberButton;
/// Highest button index of the open question box.
extern int gRememberMaxButton;

/// Builds a box: `title`, `text` and `buttonCount` buttons, button 0
/// highlighted, shown; gRememberButton 0 and gRememberMaxButton the last index.
void dialogOpenBox(const char* title, const char* text, const char* const* buttons,
                   int buttonCount);
/// Highlights gRememberButton in the open box.
void dialogSelectButton();
/// The button the user answered with: the box's own answer when it gives
/// one, else gRememberButton.
int dialogAnswer();
/// Removes the open box without refreshing the screen.
void dialogCloseBox();
