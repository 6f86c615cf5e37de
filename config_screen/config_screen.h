// The configuration screen: one list-menu line per setting with its option
// text, changed with Left/Right (Forward/Rewind: by ten on the borders),
// saved with Record or Menu, left unsaved with Exit; Info shows the credits.
#pragma once

#include "platform/tap_types.h"

extern word rgnCredit;  ///< the credits page, 0: not shown

/// Opens the screen (reloading the settings from the file first).
void doConfigScreen();

// Key handlers of the screen (key code, key state, key number); all return 0.
int keypressConfigChange(dword key, dword state, dword number);
int keypressConfigGeneric(dword key, dword state, dword number);
int keypressConfigSave(dword key, dword state, dword number);
int keypressConfigExit(dword key, dword state, dword number);
int keypressConfigCredits(dword key, dword state, dword number);
int keypressCreditsExit(dword key, dword state, dword number);

/// The overlay's Menu key: opens the screen, which brings the overlay back when it closes.
int keypressDisplayConfig(dword key, dword state, dword number);
