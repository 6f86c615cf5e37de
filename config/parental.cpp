/*
 * Fills the parental-rating labels: the built-in set first, then, for an OSD language with a code,
 * each label that "epg-parental.lng" holds under that code and the rating number. A label the file
 * lacks keeps its built-in text.
 */
#include "config/parental.h"

#include <cstdio>
#include <cstring>

#include "config/lang_file.h"
#include "config/language.h"
#include "core/logging.h"
#include "platform/tap_api.h"

// Filled at start-up (loadParental).
char gParental[kParentalCount][kParentalLabelSize];

namespace {

constexpr const char* kBuiltIn[kParentalCount] = {"",   "1",  "2",  "3",  "4",  "5", "6",  "C",
                                                  "8",  "G",  "10", "PG", "PG", "M", "14", "MA",
                                                  "16", "AV", "R",  "19", "20", "21"};

}  // namespace

void resetParental() {
  for (int r = 0; r < kParentalCount; r++)
    std::snprintf(gParental[r], sizeof gParental[r], "%s", kBuiltIn[r]);
}

void loadParental() {
  resetParental();
  const char* code = osdLanguageCode();
  if (code == nullptr) return;
  // The scope puts back the INI engine's state and the current directory when it ends, on the
  // early return too.
  LangFileScope file("/ProgramFiles/Settings", "epg-parental.lng", "Evlogue");
  if (!file.found()) {
    LogWriteEntry(2, "Unable to locate parental rating codes.");
    return;
  }
  LogPrintf(2, "Loading parental code descriptions for language code '%s'.", code);
  for (int r = 0; r < kParentalCount; r++) {
    char key[16], current[kParentalLabelSize];
    std::snprintf(key, sizeof key, "%s_%03d", code, r);
    std::memcpy(current, gParental[r], sizeof current);  // same size, terminated
    // The copied label is the default, so a missing key leaves it unchanged; the length cap is one
    // below the buffer size, leaving room for the terminator.
    INIGetString(key, gParental[r], current, kParentalLabelSize - 1);
  }
}
