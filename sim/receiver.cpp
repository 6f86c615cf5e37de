/*
 * Holds the one Receiver instance and converts between its tick clock, local seconds since MJD 0
 * and civil dates.
 */
#include "sim/receiver.h"

namespace sim {

Receiver& receiver() {
  static Receiver instance;
  return instance;
}

std::int64_t localSecondsNow() {
  const Receiver& r = receiver();
  // Ticks are hundredths of a second, so tick 12345 adds 123 seconds.
  return r.localSecondsAtTick0 + static_cast<std::int64_t>(r.tick / 100);
}

void setLocalTime(std::int64_t secondsSinceMjd0) {
  Receiver& r = receiver();
  // The base moves rather than the tick, so localSecondsNow returns the new time at once: at tick
  // 500, setting S stores S - 5.
  r.localSecondsAtTick0 = secondsSinceMjd0 - static_cast<std::int64_t>(r.tick / 100);
}

// Days from 1970-01-01 of a civil date (proleptic Gregorian).
static int daysFromCivil(int y, int m, int d) {
  // Years are counted from March so that February's leap day falls at the end of the counted year.
  y -= m <= 2;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

constexpr int kMjdOfUnixEpoch = 40587;

int mjdFromDate(int year, int month, int day) {
  return daysFromCivil(year, month, day) + kMjdOfUnixEpoch;
}

bool isReceiverDate(long long year, long long month, long long day) {
  // A day of 0 or a day past the month's end fails; 29 February counts only in leap years.
  if (year < 1858 || year > 2038 || month < 1 || month > 12 || day < 1) return false;
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (day > kDays[month - 1] + (month == 2 && leap)) return false;
  const int mjd =
      mjdFromDate(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day));
  // The year range is coarse; this check trims it to MJD 0 through 65535.
  return mjd >= 0 && mjd <= 0xFFFF;
}

void dateFromMjd(int mjd, int* year, int* month, int* day, int* weekDay) {
  int z = mjd - kMjdOfUnixEpoch + 719468;
  const int era = (z >= 0 ? z : z - 146096) / 146097;
  const int doe = z - era * 146097;
  const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int mp = (5 * doy + 2) / 153;
  const int d = doy - (153 * mp + 2) / 5 + 1;
  const int m = mp + (mp < 10 ? 3 : -9);
  *year = yoe + era * 400 + (m <= 2);
  *month = m;
  *day = d;
  // MJD 0 (1858-11-17) was a Wednesday; the firmware counts Monday as 0.
  *weekDay = (mjd + 2) % 7;
}

void noteCall(const std::string& call) {
  receiver().firmwareCalls.push_back(call);
}

}  // namespace sim
