// The date-time text of the JSON replies, "YYYY/MM/DD hh:mm:ss", and back to
// the receiver's dword time.
#pragma once

#include "platform/tap_types.h"

/// The text of dword time `time` with `seconds`; time 0 means the local time
/// now (its own seconds). Static buffer, overwritten by the next call.
const char* ToppyDateToJSON(dword time, byte seconds);

/// The dword time of a "YYYY/MM/DD hh:mm:ss" text (fields of up to 4, 2, 2, 2,
/// 2, 2 digits, blanks before a field allowed); the seconds are dropped.
/// Reading stops at the first field that is not there; a missing time field
/// counts as 0. 0 for null and for a text without a whole, plausible date.
dword JSONToToppyDate(const char* text);
