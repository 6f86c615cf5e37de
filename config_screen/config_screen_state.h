// The configuration screen's program-wide state: the credits region
// (config_screen_state.cpp, declared in config_screen/config_screen.h).
#pragma once

/// Forgets the credits region (fresh plug-in).
void resetConfigScreen();

/// Puts the configuration screen's state back to a fresh load.
void resetConfigScreenState();
