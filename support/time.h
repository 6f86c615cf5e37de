// Dword times: MJD in bits 16-31, hour in bits 8-15, minute in bits 0-7.
#pragma once

#include "platform/tap_types.h"

constexpr word mjdOf(dword t) {
  return static_cast<word>(t >> 16);
}
constexpr byte hourOf(dword t) {
  return static_cast<byte>(t >> 8);
}
constexpr byte minuteOf(dword t) {
  return static_cast<byte>(t);
}
constexpr dword makeDwordTime(word mjd, byte hour, byte minute) {
  return (static_cast<dword>(mjd) << 16) | (static_cast<dword>(hour) << 8) | minute;
}

/// True when the firmware tick `due` has come at tick `now`. Ticks are compared
/// by their difference, so this stays right when the 32-bit tick counter wraps
/// (after about 497 days); an interval can be at most half the counter's range.
constexpr bool tickReached(dword now, dword due) {
  return static_cast<sdword>(now - due) >= 0;
}

/// The local time now; its seconds go to `seconds` when not null.
dword Now(byte* seconds);
/// `time` moved by a signed number of minutes, in either direction by any number of days.
dword AddTime(dword time, int minutes);
/// Minutes from `from` to `to`; negative when `to` is earlier.
int TimeDiff(dword from, dword to);
/// Text of `time` in format 1-6; empty for any other format. Static buffer,
/// overwritten by the next call.
const char* TimeFormat(dword time, byte seconds, int format);
