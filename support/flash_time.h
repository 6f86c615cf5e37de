// The receiver's flash time settings: the firmware's 8-byte record (reached
// through the `_timeInfo` word) decoded into a structure of our own.
#pragma once

#include <cstddef>

#include "platform/tap_types.h"

/// The firmware's record, the same on satellite, terrestrial and cable receivers.
struct FlashTimeRecord {
  word utcOffset;  ///< minutes from UTC, two's complement
  word word2;      ///< a further value
  byte bits;       ///< bit fields: bits 0-2, 3-5, 6, 7
  byte byte5;
  word dstWord;  ///< bits 0-1 the daylight-saving mode, bits 2-15 further settings
};
static_assert(sizeof(FlashTimeRecord) == 8);
static_assert(offsetof(FlashTimeRecord, word2) == 2);
static_assert(offsetof(FlashTimeRecord, bits) == 4);
static_assert(offsetof(FlashTimeRecord, byte5) == 5);
static_assert(offsetof(FlashTimeRecord, dstWord) == 6);

/// Daylight-saving mode that means daylight saving is on.
constexpr dword kFlashDstOn = 3;

/// The decoded settings, every field widened to 32 bits.
struct FlashTimeInfo {
  sdword utcOffset;    ///< minutes from UTC (negative west of Greenwich)
  dword word2;         ///< the record's second word
  dword bits0to2;      ///< bits 0-2 of the bit-field byte
  dword bits3to5;      ///< bits 3-5
  dword bit6;          ///< bit 6
  dword bit7;          ///< bit 7
  dword byte5;         ///< the byte after the bit fields
  dword dstMode;       ///< 0-3; kFlashDstOn: daylight saving on
  dword moreSettings;  ///< bits 2-15 of the last word
};
static_assert(sizeof(FlashTimeInfo) == 36);
static_assert(offsetof(FlashTimeInfo, utcOffset) == 0);
static_assert(offsetof(FlashTimeInfo, word2) == 4);
static_assert(offsetof(FlashTimeInfo, bits0to2) == 8);
static_assert(offsetof(FlashTimeInfo, bits3to5) == 12);
static_assert(offsetof(FlashTimeInfo, bit6) == 16);
static_assert(offsetof(FlashTimeInfo, bit7) == 20);
static_assert(offsetof(FlashTimeInfo, byte5) == 24);
static_assert(offsetof(FlashTimeInfo, dstMode) == 28);
static_assert(offsetof(FlashTimeInfo, moreSettings) == 32);

/// Decodes the firmware's record into `time`: 1 on satellite, terrestrial and
/// cable receivers (system types 5, 6, 7) when `_timeInfo` resolves to a
/// record; 0 otherwise (also for a null `time`), leaving `time` untouched.
int FlashTimeGetInfo(FlashTimeInfo* time);

/// Decodes one firmware record (the part of FlashTimeGetInfo that needs no firmware).
void FlashTimeDecode(const FlashTimeRecord& record, FlashTimeInfo* time);
