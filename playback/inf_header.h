// The fields of the firmware's recording header (a recording's `.inf`, read
// into gINFrec by the loader) that the plug-in uses. Little-endian values at
// fixed offsets; the layout is the firmware's.
#pragma once

#include <cstddef>

#include "platform/tap_types.h"

constexpr std::size_t kInfStartOffset = 8;                ///< u32 dword time of the start
constexpr std::size_t kInfDurationMinutesOffset = 12;     ///< u16 minutes
constexpr std::size_t kInfDurationSecondsOffset = 14;     ///< u16 seconds beyond the minutes
constexpr std::size_t kInfChannelNameOffset = 42;         ///< channel name, NUL-terminated
constexpr std::size_t kInfChannelNameSize = 32;           ///< room of the channel name
constexpr std::size_t kInfPlaybackPositionOffset = 2124;  ///< u32 saved position in blocks

/// Recording start of the header in gINFrec (dword time).
dword infStartTime();
/// Duration minutes of the header in gINFrec.
word infDurationMinutes();
/// Duration seconds beyond the minutes.
word infDurationSeconds();
/// The whole duration in seconds: minutes x 60 + seconds.
dword infDurationTotalSeconds();
/// Overwrites the duration minutes (in memory only; chase play).
void setInfDurationMinutes(word minutes);
/// Saved playback position in blocks.
dword infSavedPosition();
/// The channel name copied into `destination` (kInfChannelNameSize + 1 bytes),
/// always terminated.
void infChannelName(char* destination);
