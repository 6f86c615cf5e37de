/*
 * Maps OSD language numbers to two-letter codes, and loads or resets every language-dependent
 * table: the interface strings, the short date and time texts, the parental labels and the genre
 * descriptions.
 */
#include "config/language.h"

#include "config/config_state.h"
#include "core/logging.h"

namespace {

constexpr const char* kCodes[kLangCodeCount] = {"en", "fr", "de", "it", "es", "ar", "el",
                                                "tr", "da", "sv", "no", "nl", "ru", "pl",
                                                "fa", "fi", "sk", "th", "cs", "bg"};

constexpr int kEnglish = 0;

}  // namespace

const char* iso639_1(int number) {
  return number >= 0 && number < kLangCodeCount ? kCodes[number] : nullptr;
}

void initialiseLanguage() {
  if (LangLoadStrings("Evlogue.lng", kLangStringCount, kEnglish, "Evlogue") == 0)
    LogWriteEntry(1, "Language file not found - default to English");
  // This runs even without the file: nothing is then loaded, so each short text falls back to its
  // English text.
  setLanguageStrings();
  loadParental();
  loadGenre();
}

void resetLanguage() {
  resetLangStrings();
  resetLanguageStrings();
  resetParental();
  resetGenre();
}
