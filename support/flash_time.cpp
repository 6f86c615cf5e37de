/*
 * Copies the firmware's 8-byte time record out of flash and unpacks its fields into a
 * FlashTimeInfo. This happens only on families with system type 5, 6 or 7. FlashTimeGetInfo checks
 * the family and the _timeInfo pointer, then hands its aligned copy to FlashTimeDecode.
 */
#include "support/flash_time.h"

#include <cstring>

#include "platform/firmware_symbols.h"
#include "support/firmware_dat.h"

namespace {

// System types of the receiver families that keep flash time settings.
constexpr dword kSatellite = 5;
constexpr dword kTerrestrial = 6;
constexpr dword kCable = 7;

}  // namespace

void FlashTimeDecode(const FlashTimeRecord& record, FlashTimeInfo* time) {
  // The cast to signed turns offsets west of UTC negative. Example: 0xFFC4 gives -60.
  time->utcOffset = static_cast<sword>(record.utcOffset);
  time->word2 = record.word2;
  time->bits0to2 = record.bits & 0x07;
  time->bits3to5 = (record.bits >> 3) & 0x07;
  time->bit6 = (record.bits >> 6) & 0x01;
  time->bit7 = (record.bits >> 7) & 0x01;
  time->byte5 = record.byte5;
  // Example: a dstWord of 0x000F gives mode 3 (daylight saving on) and moreSettings 3.
  time->dstMode = record.dstWord & 0x03;
  time->moreSettings = record.dstWord >> 2;
}

int FlashTimeGetInfo(FlashTimeInfo* time) {
  if (time == nullptr) return 0;
  const dword family = GetSystemType();
  if (family != kSatellite && family != kTerrestrial && family != kCable) return 0;
  const void* firmware = FW_timeInfo();
  if (firmware == nullptr) return 0;
  FlashTimeRecord record;
  std::memcpy(&record, firmware, sizeof record);  // the firmware's record may be unaligned
  FlashTimeDecode(record, time);
  return 1;
}
