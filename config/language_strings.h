// Texts that follow the receiver's language, program-wide. They hold the
// built-in English texts until the language files are loaded.
#pragma once

/// Size of each short localised text below.
constexpr int kShortTextSize = 16;

extern char gAM[kShortTextSize];  ///< suffix of a 12-hour time before noon
extern char gPM[kShortTextSize];  ///< suffix of a 12-hour time from noon on

/// Puts every text back to its built-in English value (fresh plug-in).
void resetLanguageStrings();
