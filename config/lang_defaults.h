// The built-in English interface strings, numbered as in the language files.
#pragma once

/// Number of interface strings (0 to 90).
constexpr int kLangStringCount = 91;

// Numbers of the strings that the start-up tables are made of.
constexpr int kLangFirstDayName = 7;     ///< 7-13: Monday to Sunday
constexpr int kLangFirstMonthName = 14;  ///< 14-25: January to December
constexpr int kLangAM = 70;
constexpr int kLangPM = 71;
constexpr int kLangDateSeparator = 85;
constexpr int kLangDecimalSeparator = 86;

/// The English text of string `number`; "" outside 0 to 90.
const char* LangEnglishString(int number);
