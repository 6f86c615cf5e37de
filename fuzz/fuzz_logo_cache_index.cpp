// "Logo.cache" of any bytes through the checks the logo manager reads it
// with, in memory: the header against the file's size, every index record,
// and the graphic of every record taken, each from a heap block of exactly
// its size. A record that is taken must point at a graphic behind the index
// and inside the file, so the manager's later read of it stays in the file.
// The receiver is prepared once. (fuzz_logo_cache has the manager read such a
// file from the disk, rebuild it when damaged and serve its logos.)
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "logos/logo_cache_format.h"
#include "platform/tap_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzReceiverOnce();
  const auto fileSize = static_cast<std::int64_t>(size);
  if (size < kLogoCacheHeaderSize) return 0;  // the manager reads no header then
  const std::vector<byte> header(data, data + kLogoCacheHeaderSize);
  dword count = 0;
  if (logoCacheCheckHeader(header.data(), fileSize, &count) != kLogoCacheOk) return 0;
  const std::int64_t indexEnd = kLogoCacheHeaderSize + static_cast<std::int64_t>(count) * 80;
  fuzzCheck(indexEnd <= fileSize);
  for (dword i = 0; i < count; i++) {
    LogoCacheRecord record;
    std::memcpy(&record, data + kLogoCacheHeaderSize + static_cast<std::size_t>(i) * 80,
                sizeof record);
    if (logoCacheCheckRecord(record, count, fileSize) != kLogoCacheOk) break;
    fuzzCheck(std::memchr(record.name, '\0', sizeof record.name) != nullptr);
    fuzzCheck(record.offset >= indexEnd && record.length >= sizeof(TYPE_GrData) &&
              static_cast<std::int64_t>(record.offset) + record.length <= fileSize);
    const std::vector<byte> graphic(data + record.offset, data + record.offset + record.length);
    logoCacheGraphicUsable(graphic.data(), record.length);
  }
  return 0;
}
