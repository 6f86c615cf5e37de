// Texts that follow the receiver's language, program-wide. They hold the
// built-in English texts until the language files are loaded (initialiseLanguage).
#pragma once

/// Size of each short localised text below (at most 15 characters).
constexpr int kShortTextSize = 16;

extern char gDayNames[7][kShortTextSize];     ///< "Mon" to "Sun", Monday first
extern char gMonthNames[13][kShortTextSize];  ///< entry 0 empty, 1-12 "Jan" to "Dec"
extern char gDateSep[kShortTextSize];         ///< between the parts of a date, "-"
extern char gDecimal[kShortTextSize];         ///< decimal separator, "."
extern char gAM[kShortTextSize];              ///< suffix of a 12-hour time before noon
extern char gPM[kShortTextSize];              ///< suffix of a 12-hour time from noon on

/// Fills the texts from the loaded interface strings, each falling back to
/// its English text (cut to 15 characters).
void setLanguageStrings();

/// Puts every text back to its built-in English value (fresh plug-in).
void resetLanguageStrings();
