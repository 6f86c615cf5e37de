/*
 * Keeps the day, month, separator and am/pm texts, filled from the loaded interface strings or
 * from the built-in English table. Both paths go through one fill routine, so each text is read
 * from the same string number either way.
 */
#include "config/language_strings.h"

#include <cstdio>

#include "config/lang_defaults.h"
#include "config/lang_file.h"

char gDayNames[7][kShortTextSize] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
char gMonthNames[13][kShortTextSize] = {"",    "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
char gDateSep[kShortTextSize] = "-";
char gDecimal[kShortTextSize] = ".";
char gAM[kShortTextSize] = "am";
char gPM[kShortTextSize] = "pm";

namespace {

// Copies the text of string `number` (or its English text) into `destination`.
void take(char (&destination)[kShortTextSize], int number, bool english) {
  // A loaded string that is empty, or a string that was never loaded, gives way to the English
  // text.
  const char* text =
      english ? LangEnglishString(number) : LangGetStringDefault(number, LangEnglishString(number));
  // snprintf cuts a longer text to 15 characters and terminates it.
  std::snprintf(destination, sizeof destination, "%s", text);
}

void fill(bool english) {
  for (int day = 0; day < 7; day++) take(gDayNames[day], kLangFirstDayName + day, english);
  // Entry 0 stands for no month and stays empty, so month numbers 1 to 12 index the table
  // directly.
  gMonthNames[0][0] = '\0';
  for (int month = 1; month <= 12; month++)
    take(gMonthNames[month], kLangFirstMonthName + month - 1, english);
  take(gDateSep, kLangDateSeparator, english);
  take(gDecimal, kLangDecimalSeparator, english);
  take(gAM, kLangAM, english);
  take(gPM, kLangPM, english);
}

}  // namespace

void setLanguageStrings() {
  fill(false);
}

void resetLanguageStrings() {
  fill(true);
}
