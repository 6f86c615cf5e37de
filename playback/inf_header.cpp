/*
 * Reads and writes recording-header fields by copying bytes at fixed offsets, so no field needs an
 * aligned address in the caller's buffer.
 */
#include "playback/inf_header.h"

#include <cstring>

namespace {

template <typename T>
T readAt(const byte* header, std::size_t offset) {
  T value;
  std::memcpy(&value, header + offset, sizeof value);
  return value;
}

}  // namespace

dword infStartTime(const byte* header) {
  return readAt<dword>(header, kInfStartOffset);
}

word infDurationMinutes(const byte* header) {
  return readAt<word>(header, kInfDurationMinutesOffset);
}

word infDurationSeconds(const byte* header) {
  return readAt<word>(header, kInfDurationSecondsOffset);
}

dword infDurationTotalSeconds(const byte* header) {
  // Widened before multiplying; 90 minutes and 30 seconds give 90 × 60 + 30 = 5430.
  return static_cast<dword>(infDurationMinutes(header)) * 60 + infDurationSeconds(header);
}

void setInfDurationMinutes(byte* header, word minutes) {
  std::memcpy(header + kInfDurationMinutesOffset, &minutes, sizeof minutes);
}

dword infSavedPosition(const byte* header) {
  return readAt<dword>(header, kInfPlaybackPositionOffset);
}

void infChannelName(const byte* header, char* destination) {
  const auto* field = reinterpret_cast<const char*>(header + kInfChannelNameOffset);
  // A name filling its 32-byte field without a NUL copies all 32 bytes, so the destination needs
  // 33.
  const std::size_t length = strnlen(field, kInfChannelNameSize);
  std::memcpy(destination, field, length);
  destination[length] = '\0';
}
