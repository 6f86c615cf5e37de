#include "external/json_date.h"

#include <cstdio>

#include "platform/tap_api.h"
#include "support/time.h"

namespace {

// Room for the widest fields a dword time can give ("65535/255/255 255:255:255").
char jsonDate[32];

}  // namespace

const char* ToppyDateToJSON(dword time, byte seconds) {
  word mjd = mjdOf(time);
  byte hour = hourOf(time), minute = minuteOf(time);
  if (time == 0) TAP_GetTime(&mjd, &hour, &minute, &seconds);
  word year = 0;
  byte month = 0, day = 0, weekDay = 0;
  TAP_ExtractMjd(mjd, &year, &month, &day, &weekDay);
  std::snprintf(jsonDate, sizeof jsonDate, "%04d/%02d/%02d %02d:%02d:%02d", year, month, day, hour,
                minute, seconds);
  return jsonDate;
}

dword JSONToToppyDate(const char* text) {
  if (text == nullptr) return 0;
  // Year, month, day, hour, minute, second: at most this many digits each,
  // blanks before a field skipped, the separator before it required.
  static constexpr int kWidths[6] = {4, 2, 2, 2, 2, 2};
  static constexpr char kSeparators[6] = {'\0', '/', '/', ' ', ':', ':'};
  int fields[6] = {0, 0, 0, 0, 0, 0};
  const char* p = text;
  int read = 0;
  for (int f = 0; f < 6; f++, read++) {
    if (kSeparators[f] != '\0') {
      if (*p != kSeparators[f]) break;
      p++;
    }
    while (*p == ' ' || *p == '\t') p++;
    int digits = 0;
    for (; digits < kWidths[f] && *p >= '0' && *p <= '9'; digits++, p++)
      fields[f] = fields[f] * 10 + (*p - '0');
    if (digits == 0) break;
  }
  // Without a whole date there is no day number to give.
  if (read < 3 || fields[1] < 1 || fields[1] > 12 || fields[2] < 1 || fields[2] > 31) return 0;
  return makeDwordTime(TAP_MakeMjd(static_cast<word>(fields[0]), static_cast<byte>(fields[1]),
                                   static_cast<byte>(fields[2])),
                       static_cast<byte>(fields[3]), static_cast<byte>(fields[4]));
}
