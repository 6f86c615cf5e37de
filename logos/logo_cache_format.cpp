/*
 * Writes and checks the logo cache's header, with its magic, version and record count in the
 * host's byte order, and its 80-byte records, whose graphics must lie after the index and inside
 * the file. It also checks the graphic header in front of each compressed container, and the
 * big-endian width and height that open a logo file. Each check answers with a fault code, a 0/1
 * flag or a fault text.
 */
#include "logos/logo_cache_format.h"

#include <cstring>

#include "logos/logo_names.h"
#include "platform/tap_records.h"

namespace {

constexpr byte kMagic[4] = {'L', 'G', 'C', 0};

// Reads with memcpy in the host's byte order, which is the order logoCacheMakeHeader writes, so
// `p` needs no alignment.
dword getDword(const byte* p) {
  dword value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

}  // namespace

const char* logoCacheFaultText(int fault) {
  switch (fault) {
    case kLogoCacheOk: return "fine";
    case kLogoCacheShort: return "shorter than its header";
    case kLogoCacheMagic: return "not a logo cache";
    case kLogoCacheOldVersion: return "another version";
    case kLogoCacheCountBeyond: return "more records than the file holds";
    default: return "a record out of place";
  }
}

void logoCacheMakeHeader(byte* header, dword count) {
  std::memcpy(header, kMagic, 4);
  const dword version = kLogoCacheVersion;
  std::memcpy(header + 4, &version, 4);
  std::memcpy(header + 8, &count, 4);
}

int logoCacheCheckHeader(const byte* header, std::int64_t fileSize, dword* count) {
  if (fileSize < static_cast<std::int64_t>(kLogoCacheHeaderSize)) return kLogoCacheShort;
  if (std::memcmp(header, kMagic, 4) != 0) return kLogoCacheMagic;
  if (getDword(header + 4) != kLogoCacheVersion) return kLogoCacheOldVersion;
  const dword n = getDword(header + 8);
  // Computed in 64 bits so that a count near 2^32 cannot wrap: 3 records end the index at the
  // header size + 240.
  const std::int64_t indexEnd = kLogoCacheHeaderSize + static_cast<std::int64_t>(n) * 80;
  if (indexEnd > fileSize) return kLogoCacheCountBeyond;
  *count = n;
  return kLogoCacheOk;
}

int logoCacheCheckRecord(const LogoCacheRecord& record, dword count, std::int64_t fileSize) {
  // The name must end in a zero byte within its field and must not be empty.
  if (std::memchr(record.name, '\0', sizeof record.name) == nullptr || record.name[0] == '\0')
    return kLogoCacheBadRecord;
  if (record.style >= static_cast<dword>(kLogoStyles) ||
      record.size >= static_cast<dword>(kLogoSizes) ||
      record.aspect >= static_cast<dword>(kLogoAspects))
    return kLogoCacheBadRecord;
  const std::int64_t indexEnd = kLogoCacheHeaderSize + static_cast<std::int64_t>(count) * 80;
  const std::int64_t end = static_cast<std::int64_t>(record.offset) + record.length;
  // A graphic must start after the index, hold at least its graphic header and end inside the
  // file. `end` is 64-bit, so offset + length cannot wrap.
  if (record.offset < indexEnd || record.length < sizeof(TYPE_GrData) || end > fileSize)
    return kLogoCacheBadRecord;
  return kLogoCacheOk;
}

int logoCacheGraphicUsable(const byte* graphic, dword length) {
  if (graphic == nullptr || length < sizeof(TYPE_GrData)) return 0;
  TYPE_GrData header;
  std::memcpy(&header, graphic, sizeof header);
  if (header.version != 1 || header.compressMethod != 2) return 0;
  // A length of only the header leaves no compressed bytes.
  if (header.width == 0 || header.height == 0 || length == sizeof header) return 0;
  // dataSize must be 4 bytes per pixel: 100 x 60 gives 24000.
  return header.dataSize == static_cast<dword>(header.width) * header.height * 4 ? 1 : 0;
}

const char* logoFileCheckHeader(const byte* head, std::int64_t fileSize, dword* width,
                                dword* height) {
  if (fileSize < 8) return "shorter than its size fields";
  auto bigEndian = [](const byte* p) {
    return static_cast<dword>(p[0]) << 24 | static_cast<dword>(p[1]) << 16 |
           static_cast<dword>(p[2]) << 8 | p[3];
  };
  *width = bigEndian(head);
  *height = bigEndian(head + 4);
  // The pixels must fill the rest of the file exactly: 2 x 3 needs a 32-byte file. The 64-bit
  // product cannot wrap.
  if (*width == 0 || *height == 0 || *width > kMaxLogoWidth || *height > kMaxLogoHeight ||
      static_cast<std::int64_t>(*width) * *height * 4 != fileSize - 8)
    return "its size does not match its pixels";
  return nullptr;
}

TYPE_GrData logoGraphicHeader(dword width, dword height, dword pixelBytes) {
  TYPE_GrData header{};
  header.version = 1;
  header.compressMethod = 2;
  header.dataSize = pixelBytes;
  header.width = static_cast<word>(width);
  header.height = static_cast<word>(height);
  return header;
}
