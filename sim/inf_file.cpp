/*
 * Builds the `.inf` header as a zero-filled string sized by the number of thumbnails, writes
 * little-endian fields at the offsets from inf_file.h, and fills each thumbnail slot with a
 * generated ramp picture. writeInfDuration rewrites only the 4 duration bytes of an open file in
 * place, with the same encoding the full image uses. The static asserts pin the layout the loader
 * expects.
 */
#include "sim/inf_file.h"

#include <unistd.h>

#include <algorithm>

namespace sim {
namespace {

// putDuration writes minutes and seconds as 4 adjacent bytes, so the seconds field must follow the
// minutes directly.
static_assert(kInfDurationSeconds == kInfDurationMinutes + 2, "written together");
static_assert(kInfThumbnailBytes <= kInfThumbnailStride);
// With 4 slots the last image ends at 10332 + 3 * 122312 + 122304 = 499572; the 8 bytes between
// kInfThumbnailBytes and the stride are left at zero.
static_assert(kInfThumbnails + (kInfMaxThumbnails - 1) * kInfThumbnailStride + kInfThumbnailBytes ==
              499572);  // the part of the file the loader reads as the header

// Little-endian: 0x1234 is stored as 34 then 12.
void put16(std::string& s, std::size_t at, word v) {
  s[at] = static_cast<char>(v);
  s[at + 1] = static_cast<char>(v >> 8);
}

void put32(std::string& s, std::size_t at, dword v) {
  for (int i = 0; i < 4; i++) s[at + i] = static_cast<char>(v >> (8 * i));
}

// Minutes and seconds as the header keeps them; the minutes stop at the
// largest u16 instead of wrapping.
void putDuration(std::string& s, std::size_t at, dword recordedSeconds) {
  // For example, 3725 seconds gives 62 minutes and 5 seconds.
  put16(s, at, static_cast<word>(std::min<dword>(recordedSeconds / 60, 0xFFFF)));
  put16(s, at + 2, static_cast<word>(recordedSeconds % 60));
}

// A recognisable picture per image: a horizontal and vertical ramp over a
// colour of its own, fully opaque.
void putThumbnail(std::string& s, std::size_t at, int index) {
  for (int y = 0; y < kInfThumbnailHeight; y++) {
    for (int x = 0; x < kInfThumbnailWidth; x++) {
      // The red channel tells the images apart: index 0 gives 0x40 and index 3 gives 0xD0. Green
      // runs from 0 at x = 0 to 255 at x = 195, and blue from 0 to 255 down the rows.
      const dword red = static_cast<dword>(0x40 + index * 0x30);
      const dword green = static_cast<dword>(x * 255 / (kInfThumbnailWidth - 1));
      const dword blue = static_cast<dword>(y * 255 / (kInfThumbnailHeight - 1));
      // Pixel (x, y) sits at (y * 196 + x) * 4 from the slot's start, little-endian, so the bytes
      // on disk read B, G, R, A.
      put32(s, at + (static_cast<std::size_t>(y) * kInfThumbnailWidth + x) * 4,
            0xFF000000u | red << 16 | green << 8 | blue);
    }
  }
}

}  // namespace

std::size_t infHeaderSize(int thumbnails) {
  // Counts are clamped: -1 gives 10332 bytes, and 9 gives 4 slots, 10332 + 489248 = 499580 bytes.
  const int count = std::clamp(thumbnails, 0, kInfMaxThumbnails);
  return kInfThumbnails + static_cast<std::size_t>(count) * kInfThumbnailStride;
}

std::string infHeaderImage(const InfHeader& header) {
  const int thumbnails = std::clamp(header.thumbnails, 0, kInfMaxThumbnails);
  std::string image(infHeaderSize(thumbnails), '\0');
  put32(image, kInfStartTime, header.startTime);
  putDuration(image, kInfDurationMinutes, header.recordedSeconds);
  image[kInfServiceType] = static_cast<char>(header.svcType);
  put16(image, kInfServiceNumber, header.svcNum);
  // Names are cut to 31 bytes, so the zero fill always leaves a NUL terminator in the 32-byte
  // field.
  const std::size_t nameLength = std::min(header.channelName.size(), kInfChannelNameSize - 1);
  image.replace(kInfChannelName, nameLength, header.channelName, 0, nameLength);
  put32(image, kInfPlaybackBlock, header.playbackBlock);
  // The count written is the clamped one, which matches the number of slots actually present.
  put16(image, kInfThumbnailCount, static_cast<word>(thumbnails));
  for (int i = 0; i < thumbnails; i++)
    putThumbnail(image, kInfThumbnails + static_cast<std::size_t>(i) * kInfThumbnailStride, i);
  return image;
}

bool writeInfDuration(int fd, dword recordedSeconds) {
  std::string fields(4, '\0');
  putDuration(fields, 0, recordedSeconds);
  // pwrite at offset 12 leaves the file offset where it was; the call succeeds only when all 4
  // bytes are written.
  return ::pwrite(fd, fields.data(), fields.size(), kInfDurationMinutes) ==
         static_cast<ssize_t>(fields.size());
}

}  // namespace sim
