// The menu toolkit's program-wide state: the menus, the message box and the
// fonts (menu_state.cpp); the missing-font window stays private to missing_font.cpp.
#pragma once

/// Forgets every menu and message box (fresh plug-in).
void resetOSDMenu();
/// Forgets the window (fresh plug-in).
void resetMissingFontWindow();

/// Puts the menu toolkit's state back to a fresh load.
void resetMenuState();
