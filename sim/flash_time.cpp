#include "sim/flash_time.h"

#include <cstdint>

#include "platform/tap_types.h"
#include "sim/arena.h"

extern "C" {
// Word pointer to the flash time settings (0: none).
dword _timeInfo = 0;
}

namespace sim {
namespace {

// The record's layout: u16 offset in force (minutes, two's complement), u16,
// a byte of bit fields, a byte, u16 whose bits 0-1 are the daylight-saving mode.
constexpr int kRecordSize = 8;
constexpr int kOffsetAt = 0;
constexpr int kDstWordAt = 6;
constexpr int kDstOn = 3;

int standardOffset = 60;
int dstMode = 0;

byte* record() {
  return wordToPtr<byte>(_timeInfo);
}

void put16(byte* at, int value) {
  at[0] = static_cast<byte>(value);
  at[1] = static_cast<byte>(value >> 8);
}

// Writes the settings into the record; further bits of the last word stay.
void store() {
  byte* r = record();
  if (r == nullptr) return;
  put16(r + kOffsetAt, standardOffset + (dstMode == kDstOn ? 60 : 0));
  const int word = (r[kDstWordAt] | r[kDstWordAt + 1] << 8) & ~0x3;
  put16(r + kDstWordAt, word | (dstMode & 0x3));
}

}  // namespace

void flashTimeReset() {
  _timeInfo = ptrToWord(arenaAlloc(kRecordSize));
  standardOffset = 60;
  dstMode = 0;
  store();
}

void setFlashUtcOffset(int minutes) {
  standardOffset = minutes;
  store();
}

void setFlashDstMode(int mode) {
  dstMode = mode & 0x3;
  store();
}

int flashUtcOffset() {
  return standardOffset;
}
int flashDstMode() {
  return dstMode;
}

}  // namespace sim

unsigned int Appl_TimeToLocal(unsigned int utc) {
  const int offset = sim::flashUtcOffset() + (sim::flashDstMode() == 3 ? 60 : 0);
  const std::int64_t minutes = static_cast<std::int64_t>(utc >> 16) * 1440 +
                               static_cast<std::int64_t>((utc >> 8) & 0xFF) * 60 + (utc & 0xFF) +
                               offset;
  if (minutes < 0) return 0;
  const std::int64_t ofDay = minutes % 1440;
  return static_cast<unsigned int>((minutes / 1440) << 16 | (ofDay / 60) << 8 | ofDay % 60);
}
