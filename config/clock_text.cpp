/*
 * Formats a clock time for display: 24-hour form by default, or 12-hour form with the language's
 * suffix when the "Time Format" setting is 1.
 */
#include "config/clock_text.h"

#include <cstdio>

#include "config/language_strings.h"
#include "config/settings.h"
#include "support/time.h"

const char* timeFormat(dword time) {
  static char text[8 + 2 * kShortTextSize];
  const int hour = hourOf(time);
  const int minute = minuteOf(time);
  if (mValTimeFormat == 1) {
    // Hours 0 and 12 both show as 12, so 0:05 gives "12:05" plus gAM.
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    std::snprintf(text, sizeof text, "%d:%02d%s", hour12, minute, hour < 12 ? gAM : gPM);
  } else {
    std::snprintf(text, sizeof text, "%02d:%02d", hour, minute);
  }
  return text;
}
