#include "playback/inf_header.h"

#include <cstring>

#include "playback/loader.h"

namespace {

template <typename T>
T readAt(std::size_t offset) {
  T value;
  std::memcpy(&value, gINFrec + offset, sizeof value);
  return value;
}

}  // namespace

dword infStartTime() {
  return readAt<dword>(kInfStartOffset);
}

word infDurationMinutes() {
  return readAt<word>(kInfDurationMinutesOffset);
}

word infDurationSeconds() {
  return readAt<word>(kInfDurationSecondsOffset);
}

dword infDurationTotalSeconds() {
  return static_cast<dword>(infDurationMinutes()) * 60 + infDurationSeconds();
}

void setInfDurationMinutes(word minutes) {
  std::memcpy(gINFrec + kInfDurationMinutesOffset, &minutes, sizeof minutes);
}

dword infSavedPosition() {
  return readAt<dword>(kInfPlaybackPositionOffset);
}

void infChannelName(char* destination) {
  const auto* field = reinterpret_cast<const char*>(gINFrec + kInfChannelNameOffset);
  const std::size_t length = strnlen(field, kInfChannelNameSize);
  std::memcpy(destination, field, length);
  destination[length] = '\0';
}
