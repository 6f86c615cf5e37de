// The fields of the firmware's recording header (the start of a recording's
// `.inf`; the loader reads it into gINFrec) that the plug-in uses, read from
// the buffer the caller gives (at least kInfPlaybackPositionOffset + 4 bytes). Little-endian values
// at fixed offsets; the layout is the firmware's.
#pragma once

#include <cstddef>

#include "platform/tap_types.h"

constexpr std::size_t kInfStartOffset = 8;                ///< u32 dword time of the start
constexpr std::size_t kInfDurationMinutesOffset = 12;     ///< u16 minutes
constexpr std::size_t kInfDurationSecondsOffset = 14;     ///< u16 seconds beyond the minutes
constexpr std::size_t kInfChannelNameOffset = 42;         ///< channel name, NUL-terminated
constexpr std::size_t kInfChannelNameSize = 32;           ///< room of the channel name
constexpr std::size_t kInfPlaybackPositionOffset = 2124;  ///< u32 saved position in blocks

/// Recording start of `header` (dword time).
dword infStartTime(const byte* header);
/// Duration minutes of `header`.
word infDurationMinutes(const byte* header);
/// Duration seconds beyond the minutes.
word infDurationSeconds(const byte* header);
/// The whole duration in seconds: minutes x 60 + seconds.
dword infDurationTotalSeconds(const byte* header);
/// Overwrites the duration minutes (in memory only; chase play).
void setInfDurationMinutes(byte* header, word minutes);
/// Saved playback position in blocks.
dword infSavedPosition(const byte* header);
/// The channel name copied into `destination` (kInfChannelNameSize + 1 bytes),
/// always terminated.
void infChannelName(const byte* header, char* destination);
