// The `.inf` header the recorder writes beside every recording's media file
// ("Film.rec.inf"): little-endian fields at fixed offsets, followed by the
// thumbnail images the firmware saves with a recording. The plug-in's loader
// reads this header; extension blocks go behind byte 512,000 and are not the
// recorder's business.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/tap_types.h"

namespace sim {

// Offsets of the fields in the header.
constexpr std::size_t kInfStartTime = 8;           ///< u32 dword time of the recording's start
constexpr std::size_t kInfDurationMinutes = 12;    ///< u16 minutes recorded
constexpr std::size_t kInfDurationSeconds = 14;    ///< u16 seconds beyond the minutes
constexpr std::size_t kInfServiceType = 29;        ///< u8 0 TV, 1 radio
constexpr std::size_t kInfServiceNumber = 30;      ///< u16 service number
constexpr std::size_t kInfChannelName = 42;        ///< char[32], NUL-terminated
constexpr std::size_t kInfChannelNameSize = 32;    ///<
constexpr std::size_t kInfPlaybackBlock = 2124;    ///< u32 saved playback position in blocks
constexpr std::size_t kInfThumbnailCount = 10320;  ///< u16 number of thumbnail images
constexpr std::size_t kInfThumbnails = 10332;      ///< first thumbnail image

// Thumbnails: 196 x 156 pixels of 32-bit ARGB, one image every 122,312 bytes.
constexpr int kInfThumbnailWidth = 196;
constexpr int kInfThumbnailHeight = 156;
constexpr std::size_t kInfThumbnailBytes = kInfThumbnailWidth * kInfThumbnailHeight * 4;
constexpr std::size_t kInfThumbnailStride = 122312;
constexpr int kInfMaxThumbnails = 4;

/// What the recorder knows of a recording when it writes the header.
struct InfHeader {
  dword startTime = 0;  ///< dword time
  dword recordedSeconds = 0;
  byte svcType = 0;
  word svcNum = 0;
  std::string channelName;  ///< cut to 31 bytes
  dword playbackBlock = 0;
  int thumbnails = 0;  ///< 0 to kInfMaxThumbnails
};

/// Size of the header file with `thumbnails` images: 10332 bytes without
/// any, one 122,312-byte image slot more for each.
std::size_t infHeaderSize(int thumbnails);

/// The whole header file for `header`.
std::string infHeaderImage(const InfHeader& header);

/// Rewrites the duration fields of the header open as `fd`; false on a
/// failed write.
bool writeInfDuration(int fd, dword recordedSeconds);

}  // namespace sim
