/*
 * Loads a Unicode font file and reads its glyphs on demand. FMUC_LoadFontFile checks the header,
 * then reads and validates the glyph table and builds a cache table parallel to it, keeping the
 * file open. FMUC_GetGlyph later seeks into that file to read a glyph's bytes the first time it is
 * asked for. FMUC_FreeFontFile releases all of it, and every failure leaves the font empty.
 */
#include <fcntl.h>

#include <cstdio>
#include <cstring>

#include "core/logging.h"
#include "fonts/fmuc_font.h"
#include "platform/syslib.h"
#include "platform/tap_api.h"

void (*FMUC_MissingFontHandler)(const char* failure) = nullptr;

namespace {

constexpr dword kHeaderSize = 8;
constexpr dword kDefSize = 12;

// The value is little-endian, and the top byte is widened first so its shift cannot overflow an
// int. Example: 01 02 00 00 gives 513.
dword get32(const byte* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<dword>(p[3]) << 24;
}

bool readAll(int fd, void* buf, dword size) {
  return sys().read(fd, buf, size) == static_cast<std::int64_t>(size);
}

// This leaves `name` as it is, so later log lines still name the file.
void clearFont(tFontDataUC* font) {
  font->file = -1;
  font->count = 0;
  font->defs = nullptr;
  font->cache = nullptr;
}

// Refuses the file (already logged): closes it and frees what was loaded.
int refuse(tFontDataUC* font, int fd) {
  if (font->defs != nullptr) TAP_MemFree(font->defs);
  sys().close(fd);
  clearFont(font);
  return 0;
}

}  // namespace

int FMUC_CheckHeader(const byte* header, std::uint64_t fileSize, dword* count) {
  if (fileSize < kHeaderSize || std::memcmp(header, "UFNT", 4) != 0) return kFMUCBadHeader;
  const dword n = get32(header + 4);
  // The sum is computed in 64 bits so a huge count cannot wrap. Example: a 32-byte file holds at
  // most two definitions, since 8 + 2 x 12 = 32.
  if (kHeaderSize + static_cast<std::uint64_t>(n) * kDefSize > fileSize) return kFMUCTooManyGlyphs;
  *count = n;
  return kFMUCHeaderFine;
}

int FMUC_DecodeGlyphDefs(tGlyphDefUC* defs, dword count, std::uint64_t fileSize, const char* name) {
  for (dword i = 0; i < count; i++) {
    byte raw[kDefSize];
    // The raw bytes are copied out first because the decoded fields overwrite the same 12 bytes
    // they come from.
    std::memcpy(raw, &defs[i], kDefSize);
    tGlyphDefUC& def = defs[i];
    def.codePoint = get32(raw);
    def.offset = get32(raw + 4);
    def.width = static_cast<word>(raw[8] | raw[9] << 8);
    def.height = static_cast<word>(raw[10] | raw[11] << 8);
    const std::uint64_t pixels = static_cast<std::uint64_t>(def.width) * def.height;
    // The offset is widened to 64 bits by the addition. Example: a width of 10 and height of 12 at
    // offset 1000 in an 1100-byte file ends at 1120, so it lies outside the file.
    const char* damage = pixels > fileSize                ? "is larger than the file"
                         : def.offset + pixels > fileSize ? "lies outside the file"
                                                          : nullptr;
    if (damage != nullptr) {
      LogEntryQZLibPrintf(0, "FontManager UC: '%s' glyph %x %s", name, def.codePoint, damage);
      return 0;
    }
  }
  return 1;
}

int FMUC_LoadFontFile(const char* fileName, tFontDataUC* font) {
  if (font == nullptr) return 0;
  // The font is emptied first so that every early return leaves it unloaded.
  clearFont(font);
  font->name[0] = '\0';
  if (fileName == nullptr) return 0;
  std::snprintf(font->name, sizeof font->name, "%s", fileName);

  char path[256];
  const int length = std::snprintf(path, sizeof path, "%s%s", kFontFolder, fileName);
  // A path too long for the buffer is treated like a file that cannot be opened.
  const int fd = length < static_cast<int>(sizeof path) ? sys().open(path, O_RDONLY, 0) : -1;
  if (fd < 0) {
    char failure[300];
    std::snprintf(failure, sizeof failure, "failed to load %s", path);
    LogEntryQZLibPrintf(0, "FontManager UC: %s", failure);
    if (FMUC_MissingFontHandler != nullptr) FMUC_MissingFontHandler(failure);
    return 0;
  }

  // A failed seek gives a negative size, which counts as a bad header. The reads run only after
  // the size check and leave the file position just after the header, ready for the table read.
  const std::int64_t size = sys().lseek(fd, 0, SEEK_END);
  byte header[kHeaderSize];
  dword count = 0;
  const int headerFault = size < static_cast<std::int64_t>(kHeaderSize) ||
                                  sys().lseek(fd, 0, SEEK_SET) != 0 ||
                                  !readAll(fd, header, kHeaderSize)
                              ? kFMUCBadHeader
                              : FMUC_CheckHeader(header, static_cast<std::uint64_t>(size), &count);
  if (headerFault == kFMUCBadHeader) {
    LogEntryQZLibPrintf(0, "FontManager UC: '%s' has invalid header", font->name);
    return refuse(font, fd);
  }
  if (headerFault == kFMUCTooManyGlyphs) {
    LogEntryQZLibPrintf(0, "FontManager UC: '%s' has more glyphs than the file holds", font->name);
    return refuse(font, fd);
  }
  const std::uint64_t fileSize = static_cast<std::uint64_t>(size);

  // The table is no larger than the file, so its size fits a dword.
  const dword defBytes = (count == 0 ? 1 : count) * kDefSize;
  // A table of no glyphs still gets one record, so `defs` is not null; null is what callers take
  // as not loaded.
  font->defs = static_cast<tGlyphDefUC*>(TAP_MemAlloc(defBytes));
  if (font->defs == nullptr) {
    LogEntryQZLibPrintf(0,
                        "FontManager UC: failed to allocate %d bytes for the FontDef table of '%s'",
                        static_cast<int>(defBytes), font->name);
    sys().close(fd);
    clearFont(font);
    return 0;
  }
  if (count > 0 && !readAll(fd, font->defs, count * kDefSize)) {
    LogEntryQZLibPrintf(0, "FontManager UC: '%s' has invalid header", font->name);
    return refuse(font, fd);
  }
  if (!FMUC_DecodeGlyphDefs(font->defs, count, fileSize, font->name)) return refuse(font, fd);

  const dword cacheBytes = (count == 0 ? 1 : count) * static_cast<dword>(sizeof(tGlyphCacheUC));
  font->cache = static_cast<tGlyphCacheUC*>(TAP_MemAlloc(cacheBytes));
  if (font->cache == nullptr) {
    LogEntryQZLibPrintf(
        0, "FontManager UC: failed to allocate %d bytes for the FontCache table of '%s'",
        static_cast<int>(cacheBytes), font->name);
    TAP_MemFree(font->defs);
    sys().close(fd);
    clearFont(font);
    return 0;
  }
  // Each cache entry shares the index of its definition, and FMUC_GetGlyph relies on that.
  for (dword i = 0; i < count; i++)
    font->cache[i] = {font->defs[i].codePoint, nullptr, font->defs[i].width, font->defs[i].height};
  font->file = fd;
  font->count = count;
  return 1;
}

void FMUC_FreeFontFile(tFontDataUC* font) {
  if (font == nullptr) return;
  if (font->cache != nullptr) {
    for (dword i = 0; i < font->count; i++)
      if (font->cache[i].data != nullptr) TAP_MemFree(font->cache[i].data);
    TAP_MemFree(font->cache);
  }
  if (font->defs != nullptr) TAP_MemFree(font->defs);
  if (font->file >= 0) sys().close(font->file);
  // After clearFont the tables are null and the file is -1, so a second call does nothing more.
  clearFont(font);
}

const tGlyphDefUC* FMUC_FindGlyph(const tFontDataUC* font, dword codePoint) {
  if (font == nullptr || font->defs == nullptr) return nullptr;
  // The generator writes the table in code-point order; a binary search
  // finds a glyph there, a linear one in any other order.
  dword lo = 0, hi = font->count;
  // Example: in codes 0x20, 0x41 and 0xE9, a search for 0x41 hits at mid 1 at once. A code the
  // search misses, whether absent or in a table out of order, costs a full linear pass.
  while (lo < hi) {
    const dword mid = lo + (hi - lo) / 2;
    if (font->defs[mid].codePoint == codePoint) return &font->defs[mid];
    if (font->defs[mid].codePoint < codePoint)
      lo = mid + 1;
    else
      hi = mid;
  }
  for (dword i = 0; i < font->count; i++)
    if (font->defs[i].codePoint == codePoint) return &font->defs[i];
  return nullptr;
}

const tGlyphCacheUC* FMUC_GetGlyph(tFontDataUC* font, dword codePoint) {
  const tGlyphDefUC* def = FMUC_FindGlyph(font, codePoint);
  if (def == nullptr) {
    LogEntryQZLibPrintf(0, "Glyph %x not found", codePoint);
    return nullptr;
  }
  tGlyphCacheUC& cached = font->cache[def - font->defs];
  const dword pixels = static_cast<dword>(def->width) * def->height;
  // A zero-pixel glyph is returned with null data. Drawing treats that as nothing to draw, while
  // its width still counts.
  if (cached.data != nullptr || pixels == 0) return &cached;
  byte* data = static_cast<byte*>(TAP_MemAlloc(pixels));
  // An allocation failure leaves the slot empty, so a later call tries again; this failure is not
  // logged.
  if (data == nullptr) return nullptr;
  if (sys().lseek(font->file, def->offset, SEEK_SET) != static_cast<std::int64_t>(def->offset) ||
      !readAll(font->file, data, pixels)) {
    LogEntryQZLibPrintf(0, "FontManager UC: cannot read glyph %x of '%s'", codePoint, font->name);
    TAP_MemFree(data);
    return nullptr;
  }
  cached.data = data;
  return &cached;
}
