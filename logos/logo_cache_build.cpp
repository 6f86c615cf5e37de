// Rebuilding "Logo.cache" from the logo files: width and height as big-endian
// u32, then the ARGB pixels. Each becomes a graphic of the compressed format.
#include <fcntl.h>

#include <cstdio>
#include <cstring>

#include "core/logging.h"
#include "graphics/compress_tfd.h"
#include "logos/logo_cache_format.h"
#include "logos/logo_manager.h"
#include "platform/syslib.h"
#include "platform/tap_api.h"
#include "support/dirstack.h"
#include "support/files.h"
#include "support/paths.h"

namespace {

using LogoFileVisitor = void (*)(int style, int aspect, int size, const char* name, void* context);

// Calls `visit` for every normal file with a logo extension in every style
// and aspect folder, styles in order and aspect 0 before 1.
void forEachLogoFile(LogoFileVisitor visit, void* context) {
  for (int style = 0; style < kLogoStyles; style++) {
    for (int aspect = 0; aspect < kLogoAspects; aspect++) {
      // A folder that cannot be entered is skipped, so it adds nothing to the count or the cache.
      if (!HDD_ChangeDir(LogoManager_GetDirectory(style, aspect))) continue;
      TYPE_FolderEntry entry;
      const dword count = TAP_Hdd_FindFirst(&entry, "*");
      for (dword i = 0; i < count; i++) {
        if (entry.attr == ATTR_NORMAL) {
          char name[kPathSize];
          // The name is copied so that FixInvalidFileName works on a local buffer, cut to
          // kPathSize - 1 characters, while the entry stays as found.
          std::snprintf(name, sizeof name, "%s", entry.name);
          FixInvalidFileName(name);
          // A negative size means no logo extension, so the file is not visited.
          const int size = logoSizeOfFileName(name);
          if (size >= 0) visit(style, aspect, size, name, context);
        }
        // TAP_Hdd_FindFirst already loaded the first entry and returned the count, so the next
        // entry is fetched only while entries remain.
        if (i + 1 < count) TAP_Hdd_FindNext(&entry);
      }
    }
  }
}

// The first pass adds one to the dword behind `context` per file, which sizes the record array
// before anything is read.
void countOne(int, int, int, const char*, void* context) {
  (*static_cast<dword*>(context))++;
}

// State carried through the second pass: capacity is the first pass's count, filled is the number
// of records written so far (never above capacity), and processed is the number of files visited,
// which drives the progress percentage.
struct Build {
  int cacheFd;
  LogoCacheRecord* records;
  dword capacity;  ///< records allocated
  dword filled;
  dword processed;
};

// Reads a logo file whole into memory; null (and a log line) when it cannot
// be read or is no logo.
byte* readLogoFile(const char* path, dword* width, dword* height, dword* pixelBytes) {
  const int fd = sys().open(path, O_RDONLY, 0);
  if (fd < 0) {
    logoReport(-1, 2);
    LogEntryQZLibPrintf(0, "LogoManager: cannot open '%s'.", path);
    return nullptr;
  }
  EvlStat st{};
  byte head[8];
  byte* pixels = nullptr;
  const char* fault = nullptr;
  // Each failure only sets `fault`, so the descriptor is closed and the buffer freed in one place
  // below. The first 8 bytes are the width and the height.
  if (sys().fstat(fd, &st) != 0 || st.size < 8 || sys().read(fd, head, 8) != 8) {
    fault = "shorter than its size fields";
  } else if ((fault = logoFileCheckHeader(head, st.size, width, height)) == nullptr) {
    *pixelBytes = static_cast<dword>(st.size - 8);
    if ((pixels = static_cast<byte*>(TAP_MemAlloc(*pixelBytes))) == nullptr) {
      fault = "no memory";
    } else if (sys().read(fd, pixels, *pixelBytes) != static_cast<std::int64_t>(*pixelBytes)) {
      fault = "cannot be read";
    }
  }
  sys().close(fd);
  if (fault != nullptr) {
    if (pixels != nullptr) TAP_MemFree(pixels);
    LogEntryQZLibPrintf(0, "LogoManager: '%s' skipped: %s.", path, fault);
    return nullptr;
  }
  return pixels;
}

void addOne(int style, int aspect, int size, const char* name, void* context) {
  Build& build = *static_cast<Build*>(context);
  // Files that appeared since the count are dropped, so the record array is never overrun. With a
  // count of 0 this also returns before the division below.
  if (build.filled >= build.capacity) return;
  // Progress as a percentage of the counted files: the 4th of 16 reports 3 x 100 / 16 = 18.
  logoReport(2, static_cast<int>(build.processed * 100 / build.capacity));
  build.processed++;
  // The name without its last four characters. A shorter name wraps to a huge size_t and is caught
  // by the length check.
  const std::size_t nameLength = std::strlen(name) - 4;
  char path[kPathSize];
  std::snprintf(path, sizeof path, "/mnt/hd%s/%s", LogoManager_GetDirectory(style, aspect), name);
  // Keeping nameLength below kLogoNameSize leaves at least one zero byte after the name in the
  // cleared record, which logoCacheCheckRecord requires.
  if (nameLength >= kLogoNameSize) {
    LogEntryQZLibPrintf(0, "LogoManager: '%s' skipped: its name is too long.", path);
    return;
  }
  dword width = 0, height = 0, pixelBytes = 0;
  byte* pixels = readLogoFile(path, &width, &height, &pixelBytes);
  if (pixels == nullptr) return;
  // A first call with a null destination measures the container, so the buffer holds exactly the
  // graphic header and the container. The second call must then write that same length.
  const dword packedSize = CompressTFD(pixels, pixelBytes, nullptr, 0xFFFF, 0xFFFF, nullptr);
  byte* graphic = packedSize != 0
                      ? static_cast<byte*>(TAP_MemAlloc(sizeof(TYPE_GrData) + packedSize))
                      : nullptr;
  const dword written =
      graphic != nullptr
          ? CompressTFD(pixels, pixelBytes, graphic + sizeof(TYPE_GrData), 0xFFFF, 0xFFFF, nullptr)
          : 0;
  TAP_MemFree(pixels);
  // The graphic is appended at the current end of the file, and that position becomes its record's
  // offset.
  const std::int64_t at = sys().lseek(build.cacheFd, 0, SEEK_END);
  if (written != packedSize || packedSize == 0 || at < 0) {
    if (graphic != nullptr) TAP_MemFree(graphic);
    LogEntryQZLibPrintf(0, "LogoManager: '%s' skipped: cannot be compressed.", path);
    return;
  }
  const TYPE_GrData header = logoGraphicHeader(width, height, pixelBytes);
  std::memcpy(graphic, &header, sizeof header);
  const dword length = sizeof(TYPE_GrData) + packedSize;
  const bool ok = sys().write(build.cacheFd, graphic, length) == static_cast<std::int64_t>(length);
  TAP_MemFree(graphic);
  if (!ok) return;
  LogoCacheRecord& record = build.records[build.filled++];
  std::memset(&record, 0, sizeof record);
  std::memcpy(record.name, name, nameLength);
  record.style = static_cast<dword>(style);
  record.size = static_cast<dword>(size);
  record.aspect = static_cast<dword>(aspect);
  record.offset = static_cast<dword>(at);
  record.length = length;
}

}  // namespace

int logoCacheRebuild() {
  logoReport(2, -1);
  char cachePath[160];
  logoLinuxPath(cachePath, sizeof cachePath, kLogoCacheName);
  // The old cache is removed first, so a failed rebuild leaves none behind.
  sys().unlink(cachePath);
  dword count = 0;
  forEachLogoFile(countOne, &count);
  logoReport(3, static_cast<int>(count));
  Build build{-1, nullptr, count, 0, 0};
  if (count > 0) {
    build.records = static_cast<LogoCacheRecord*>(TAP_MemAlloc(count * sizeof(LogoCacheRecord)));
    if (build.records == nullptr) {
      logoReport(-1, 0);
      return 0;
    }
    std::memset(build.records, 0, count * sizeof(LogoCacheRecord));
  }
  build.cacheFd = sys().open(cachePath, O_RDWR | O_CREAT | O_TRUNC, 0666);
  if (build.cacheFd < 0) {
    if (build.records != nullptr) TAP_MemFree(build.records);
    LogEntryQZLibPrintf(0, "LogoManager: cannot create %s.", kLogoCacheName);
    return 0;
  }
  byte header[kLogoCacheHeaderSize];
  logoCacheMakeHeader(header, count);
  // The header and a full-size index are written first, so every graphic lands after the index, as
  // logoCacheCheckRecord demands of offsets.
  bool ok = sys().write(build.cacheFd, header, sizeof header) == sizeof header;
  if (count > 0)
    ok = ok && sys().write(build.cacheFd, build.records, count * sizeof(LogoCacheRecord)) ==
                   static_cast<std::int64_t>(count * sizeof(LogoCacheRecord));
  if (ok) forEachLogoFile(addOne, &build);
  // Files skipped on the way leave fewer records than counted: the header
  // counts what was filled, and the unused records stay zero behind them.
  logoCacheMakeHeader(header, build.filled);
  // The header is rewritten with the filled count, and the index with the filled records, over the
  // space reserved at the start.
  ok = ok && sys().lseek(build.cacheFd, 0, SEEK_SET) == 0 &&
       sys().write(build.cacheFd, header, sizeof header) == sizeof header;
  if (ok && build.filled > 0)
    ok = sys().write(build.cacheFd, build.records, build.filled * sizeof(LogoCacheRecord)) ==
         static_cast<std::int64_t>(build.filled * sizeof(LogoCacheRecord));
  sys().close(build.cacheFd);
  if (build.records != nullptr) TAP_MemFree(build.records);
  if (!ok) {
    // A cache that could not be written completely is removed rather than left half-built.
    sys().unlink(cachePath);
    LogEntryQZLibPrintf(0, "LogoManager: cannot write %s.", kLogoCacheName);
    return 0;
  }
  logoReport(4, 0);
  return 1;
}
