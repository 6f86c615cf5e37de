/*
 * Builds the text shown for each setting's current value, with one fixed buffer per menu line, and
 * can push those texts into the OSD menu or log them. A setting value is used either as a count
 * for an amount ("20 Sec") or as an index into a table of choices. Each choice pairs a language
 * string number with an English text. gConfigStrings ties the buffers to line numbers, so its
 * order is both the menu order and the log order.
 */
#include "config/config_strings.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "config/config_state.h"
#include "config/lang_file.h"
#include "config/settings.h"
#include "core/logging.h"
#include "menu/osdmenu.h"

char mStrScan[kConfigStringSize], mStrHouse[kConfigStringSize], mStrLogging[kConfigStringSize],
    mStrActivation[kConfigStringSize], mStrIcons[kConfigStringSize], mStrFont[kConfigStringSize],
    mStrBorderTop[kConfigStringSize], mStrBorderBottom[kConfigStringSize],
    mStrBorderLeft[kConfigStringSize], mStrBorderRight[kConfigStringSize],
    mStrProgressFormat[kConfigStringSize], mStrProgressType[kConfigStringSize],
    mStrTimeFormat[kConfigStringSize], mStrEPGDescriptions[kConfigStringSize],
    mStrAutoArchive[kConfigStringSize], mStrHideThumbnails[kConfigStringSize],
    mStrDisplayLogos[kConfigStringSize];

char* const gConfigStrings[kConfigLines] = {
    mStrScan,           mStrHouse,        mStrLogging,      mStrActivation,      mStrIcons,
    mStrFont,           mStrBorderTop,    mStrBorderBottom, mStrBorderLeft,      mStrBorderRight,
    mStrProgressFormat, mStrProgressType, mStrTimeFormat,   mStrEPGDescriptions, mStrAutoArchive,
    mStrHideThumbnails, mStrDisplayLogos,
};

namespace {

struct Choice {
  int number;  ///< language string, -1: not translated
  const char* english;
};

// snprintf cuts a longer text to kConfigStringSize - 1 characters and still terminates it.
void set(char* out, const char* text) {
  std::snprintf(out, kConfigStringSize, "%s", text);
}

// A choice numbered -1 shows its English text in every language. Any other choice asks for its
// language string, passing the English text as the default.
const char* lang(const Choice& c) {
  return c.number < 0 ? c.english : LangGetStringDefault(c.number, c.english);
}

// The text of `value` from `choices`; a value without a text keeps `out`.
void choose(char* out, int value, const Choice* choices, int count) {
  if (value >= 0 && value < count) set(out, lang(choices[value]));
}

// "%d %s" with the unit's language string.
void amount(char* out, int count, int unitNumber, const char* unit) {
  std::snprintf(out, kConfigStringSize, "%d %s", count, LangGetStringDefault(unitNumber, unit));
}

// Each table is indexed by the setting value, so entry order follows the stored values, not the
// string numbers. For example, kIcons value 1 is "Do not hide" (57), although 56 comes first
// numerically.
const Choice kLogging[] = {{48, "None"},
                           {49, "Basic"},
                           {50, "Detailed"},
                           {51, "Exhaustive, no polling"},
                           {52, "Exhaustive, with polling"}};
const Choice kActivation[] = {{54, "Immediate"}, {53, "Second press"}};
const Choice kIcons[] = {{55, "Do nothing"}, {57, "Do not hide"}, {56, "Hide"}};
const Choice kFont[] = {{58, "Tiny"}, {59, "Small"}, {60, "Medium"}, {61, "Large"}};
const Choice kProgressFormat[] = {{62, "Percent Complete"},
                                  {63, "Percent Remaining"},
                                  {64, "Time Elapsed"},
                                  {65, "Time Remaining"}};
const Choice kProgressType[] = {{66, "Total Recording"}, {67, "Current Event Only"}};
const Choice kTimeFormat[] = {{68, "24 Hour"}, {69, "12 Hour"}};
const Choice kDescriptions[] = {
    {72, "Automatic"}, {73, "Use standard descriptions"}, {74, "Use Australian descriptions"}};
const Choice kNoYes[] = {{79, "No"}, {78, "Yes"}};
// Value 0 reuses string 79 from kNoYes. The two conversion names are numbered -1, so they stay in
// English.
const Choice kLogos[] = {{79, "No"}, {-1, "TransBlack -> JPEG"}, {-1, "3PG -> JPEG"}};

}  // namespace

// Scan, housekeeping and logging start as "Undefined", so a value outside the handled ranges shows
// that text. The other choice lines keep whatever text they had before.
void updateConfigStrings(int refresh) {
  set(mStrScan, "Undefined");
  set(mStrHouse, "Undefined");
  set(mStrLogging, "Undefined");
  // Scan values 0-4 are tens of seconds and 5-9 are minutes: value 2 gives "30 Sec", value 7 gives
  // "3 Min".
  if (mValScan >= 0 && mValScan <= 4) amount(mStrScan, (mValScan + 1) * 10, 44, "Sec");
  if (mValScan >= 5 && mValScan <= 9) amount(mStrScan, mValScan - 4, 45, "Min");
  // Housekeeping values 0-2 count quarter hours: value 1 gives "30 Min". Value 3 gives "1 Hour",
  // and 4 and 5 give "2 Hours" and "3 Hours".
  if (mValHouse >= 0 && mValHouse <= 2) amount(mStrHouse, (mValHouse + 1) * 15, 45, "Min");
  if (mValHouse == 3) amount(mStrHouse, 1, 46, "Hour");
  if (mValHouse >= 4 && mValHouse <= 5) amount(mStrHouse, mValHouse - 2, 47, "Hours");
  choose(mStrLogging, mValLogging, kLogging, static_cast<int>(std::size(kLogging)));
  choose(mStrActivation, mValActivation, kActivation, static_cast<int>(std::size(kActivation)));
  choose(mStrIcons, mValIcons, kIcons, static_cast<int>(std::size(kIcons)));
  choose(mStrFont, mValFont, kFont, static_cast<int>(std::size(kFont)));
  // Borders are shown as plain numbers, with no language string.
  std::snprintf(mStrBorderTop, kConfigStringSize, "%d", mValBorderTop);
  std::snprintf(mStrBorderBottom, kConfigStringSize, "%d", mValBorderBottom);
  std::snprintf(mStrBorderLeft, kConfigStringSize, "%d", mValBorderLeft);
  std::snprintf(mStrBorderRight, kConfigStringSize, "%d", mValBorderRight);
  choose(mStrProgressFormat, mValProgressFormat, kProgressFormat,
         static_cast<int>(std::size(kProgressFormat)));
  choose(mStrProgressType, mValProgressType, kProgressType,
         static_cast<int>(std::size(kProgressType)));
  choose(mStrTimeFormat, mValTimeFormat, kTimeFormat, static_cast<int>(std::size(kTimeFormat)));
  choose(mStrEPGDescriptions, mValEPGDescriptions, kDescriptions,
         static_cast<int>(std::size(kDescriptions)));
  choose(mStrAutoArchive, mValAutoArchive, kNoYes, static_cast<int>(std::size(kNoYes)));
  choose(mStrHideThumbnails, mValHideThumbnails, kNoYes, static_cast<int>(std::size(kNoYes)));
  choose(mStrDisplayLogos, mValDisplayLogos, kLogos, static_cast<int>(std::size(kLogos)));
  // With refresh 0 the texts are rebuilt but the menu is left untouched.
  if (refresh == 0) return;
  // Line numbers double as menu item indexes, so the menu items must be in gConfigStrings order.
  for (int line = 0; line < kConfigLines; line++)
    OSDMenuItemModifyValue(line, gConfigStrings[line]);
  OSDMenuUpdate(0);
}

void logConfigStrings(int saving) {
  static const char* const kLines[kConfigLines] = {
      "  Scanning frequency = %s.",  "  Housekeeping frequency = %s.", "  Logging level = %s.",
      "  Activation Sequence = %s.", "  Information Bar = %s.",        "  Font Size = %s.",
      "  Top Border = %s.",          "  Bottom Border = %s.",          "  Left Border = %s.",
      "  Right Border = %s.",        "  Progress Format = %s.",        "  Progress Type = %s.",
      "  Time Format = %s.",         "  EPG Descriptions = %s.",       "  Auto Archive = %s.",
      "  Hide Thumbnails = %s.",     "  DisplayLogos = %s.",
  };
  for (int line = 0; line < kConfigLines; line++) {
    // Only the last line's wording depends on `saving`; with `saving` non-zero it logs "  Display
    // Logos = " followed by the option text.
    const char* format =
        line == kConfigLines - 1 && saving ? "  Display Logos = %s." : kLines[line];
    LogPrintf(3, format, gConfigStrings[line]);
  }
}

void resetConfigStrings() {
  // Clears only the first byte of each buffer. Until updateConfigStrings runs, every line reads as
  // an empty string.
  for (char* s : gConfigStrings) s[0] = '\0';
}
