/*
 * Reads the firmware clock into the packed MJD/hour/minute form. It moves and subtracts such times
 * with carries across days and formats them as text in a shared static buffer.
 */
#include "support/time.h"

#include <cstdio>

#include "platform/tap_api.h"

dword Now(byte* seconds) {
  word mjd = 0;
  byte hour = 0, minute = 0, second = 0;
  TAP_GetTime(&mjd, &hour, &minute, &second);
  if (seconds != nullptr) *seconds = second;
  return makeDwordTime(mjd, hour, minute);
}

dword AddTime(dword time, int minutes) {
  int mjd = mjdOf(time);
  // Division and remainder truncate toward zero, so a move back gives a negative minute that the
  // borrow below corrects: 00:10 moved by -30 gives minute -20, then minute 40 with hour -1, then
  // 23:40 of the day before.
  int hour = hourOf(time) + minutes / 60;
  int minute = minuteOf(time) + minutes % 60;
  if (minute < 0) {
    minute += 60;
    hour--;
  } else if (minute >= 60) {
    minute -= 60;
    hour++;
  }
  while (hour < 0) {  // a move of more than a day back borrows as many days
    hour += 24;
    mjd--;
  }
  while (hour >= 24) {
    hour -= 24;
    mjd++;
  }
  return makeDwordTime(static_cast<word>(mjd), static_cast<byte>(hour), static_cast<byte>(minute));
}

int TimeDiff(dword from, dword to) {
  // Packed times compare like (day, hour, minute), so b is the later one and the difference is
  // counted forwards: 23:50 to 00:10 the next day gives 1 day, -23 hours and -40 minutes, which
  // borrow to 20 minutes.
  const dword a = from < to ? from : to;
  const dword b = from < to ? to : from;
  int days = mjdOf(b) - mjdOf(a);
  int hours = hourOf(b) - hourOf(a);
  int minutes = minuteOf(b) - minuteOf(a);
  if (minutes < 0) {
    minutes += 60;
    hours--;
  }
  if (hours < 0) {
    hours += 24;
    days--;
  }
  const int diff = days * 1440 + hours * 60 + minutes;
  return to < from ? -diff : diff;
}

const char* TimeFormat(dword time, byte seconds, int format) {
  static char buffer[25];
  word year = 0;
  byte month = 0, day = 0, weekDay = 0;
  // MJD 0 is not converted, so the date fields print as zeros.
  if (mjdOf(time) != 0) TAP_ExtractMjd(mjdOf(time), &year, &month, &day, &weekDay);
  const int h = hourOf(time), m = minuteOf(time), s = seconds;
  char text[64];  // wide enough for any field values; the result is cut to the buffer
  switch (format) {
    case 1: snprintf(text, sizeof text, "%02d:%02d", h, m); break;
    case 2: snprintf(text, sizeof text, "%02d:%02d:%02d", h, m, s); break;
    case 3: snprintf(text, sizeof text, "%02d-%02d-%02d", year, month, day); break;
    case 4: snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", year, month, day, h, m); break;
    case 5:
      snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, h, m, s);
      break;
    case 6: snprintf(text, sizeof text, "%04d%02d%02d_%02d%02d", year, month, day, h, m); break;
    default: text[0] = '\0'; break;
  }
  // The result is cut to the 24 characters the buffer holds; the longest format, 5, has 19.
  snprintf(buffer, sizeof buffer, "%.24s", text);
  return buffer;
}
