// The configuration's program-wide state: the layout values (config_state.cpp,
// declared in config/geometry.h); the settings, the language texts and the option
// texts stay beside their tables in settings.cpp, language.cpp and config_strings.cpp.
#pragma once

/// Puts every setting back to its start value.
void resetSettings();
/// Puts all of it back to the built-in English state of a fresh plug-in
/// (loaded strings are forgotten, not freed).
void resetLanguage();
/// Forgets the font and the layout values (fresh plug-in).
void resetGeometry();
/// Empties the texts (fresh plug-in).
void resetConfigStrings();

/// Puts all of the configuration back to a fresh load.
void resetConfigState();
