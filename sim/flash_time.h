// The firmware's flash time settings: an 8-byte record in the arena that the
// exported word `_timeInfo` points to, and the firmware's UTC-to-local
// conversion that follows it.
#pragma once

namespace sim {

/// A fresh record (standard offset 60 minutes, daylight-saving mode 0); called
/// whenever the arena is reset.
void flashTimeReset();

/// The receiver's standard offset from UTC in minutes (negative west).
void setFlashUtcOffset(int minutes);
/// The two-bit daylight-saving mode; 3 means daylight saving is on, and the
/// record then holds the standard offset plus 60 minutes.
void setFlashDstMode(int mode);

int flashUtcOffset();  ///< the standard offset set last
int flashDstMode();    ///< the mode set last

}  // namespace sim

/// The firmware's conversion of a UTC dword time to local time (C++ symbol).
unsigned int Appl_TimeToLocal(unsigned int utc);
