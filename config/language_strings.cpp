#include "config/language_strings.h"

#include <cstdio>

namespace {

constexpr char kDefaultAM[] = "am";
constexpr char kDefaultPM[] = "pm";

}  // namespace

char gAM[kShortTextSize] = "am";
char gPM[kShortTextSize] = "pm";

void resetLanguageStrings() {
  std::snprintf(gAM, sizeof gAM, "%s", kDefaultAM);
  std::snprintf(gPM, sizeof gPM, "%s", kDefaultPM);
}
