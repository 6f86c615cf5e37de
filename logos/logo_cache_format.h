// "Logo.cache": a 12-byte header ("LGC" and NUL, version u32, count u32),
// count index records of 80 bytes, then the graphics (16-byte graphic header
// and compressed pixels) the records point at. Values in the receiver's
// (little-endian) byte order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/tap_records.h"
#include "platform/tap_types.h"

constexpr char kLogoCacheName[] = "Logo.cache";
constexpr dword kLogoCacheVersion = 2;
constexpr dword kLogoCacheHeaderSize = 12;
constexpr std::size_t kLogoNameSize = 41;  ///< 40 characters and NUL

/// One index record, in the file and in memory.
struct LogoCacheRecord {
  std::uint64_t channelId;   ///< 0 in the file
  char name[kLogoNameSize];  ///< the logo name, NUL-terminated
  byte pad[3];
  dword style;
  dword size;
  dword aspect;
  dword offset;   ///< of the graphic in the file
  dword length;   ///< of the graphic
  dword graphic;  ///< word address of the loaded graphic at run time; 0 in the file
  dword spare;
};
static_assert(sizeof(LogoCacheRecord) == 80);
static_assert(offsetof(LogoCacheRecord, name) == 8);
static_assert(offsetof(LogoCacheRecord, style) == 52);
static_assert(offsetof(LogoCacheRecord, offset) == 64);
static_assert(offsetof(LogoCacheRecord, graphic) == 72);

/// What is wrong with a cache; kLogoCacheOk when nothing.
enum LogoCacheFault : int {
  kLogoCacheOk = 0,
  kLogoCacheShort,        ///< shorter than its header
  kLogoCacheMagic,        ///< not "LGC"
  kLogoCacheOldVersion,   ///< another version
  kLogoCacheCountBeyond,  ///< the records would pass the end of the file
  kLogoCacheBadRecord,    ///< a name, style, size, aspect or graphic out of place
};

/// A short text for a fault, for log lines.
const char* logoCacheFaultText(int fault);

/// Writes the header of a cache of `count` records into `header` (12 bytes).
void logoCacheMakeHeader(byte* header, dword count);

/// Checks the header (12 bytes) against the file's size; `*count` receives
/// the number of records when it is fine.
int logoCacheCheckHeader(const byte* header, std::int64_t fileSize, dword* count);

/// Checks one record of a cache of `count` records and `fileSize` bytes: a
/// terminated, non-empty name, style, size and aspect in range, and a graphic
/// of at least its header lying behind the index and inside the file.
int logoCacheCheckRecord(const LogoCacheRecord& record, dword count, std::int64_t fileSize);

/// Checks a graphic read from the cache (`length` bytes): version 1,
/// compression 2, a size and pixels. 1 when it can be drawn.
int logoCacheGraphicUsable(const byte* graphic, dword length);

/// A logo file (".qtl"): width and height as big-endian u32, then the ARGB
/// pixels. Logos larger than the screen are no logos.
constexpr dword kMaxLogoWidth = 720;
constexpr dword kMaxLogoHeight = 576;

/// Checks the size fields `head` (8 bytes) of a logo file of `fileSize`
/// bytes and gives them in `*width` and `*height`: null when the pixels fill
/// the rest of the file exactly, else what is wrong, for the log line.
const char* logoFileCheckHeader(const byte* head, std::int64_t fileSize, dword* width,
                                dword* height);

/// The graphic header the cache build writes in front of a logo's compressed
/// pixels (`pixelBytes` of them, `width` x `height`): version 1, compression 2.
TYPE_GrData logoGraphicHeader(dword width, dword height, dword pixelBytes);
