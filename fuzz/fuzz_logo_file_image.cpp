// A logo file (".qtl") of any bytes, in memory, through what the cache build
// does with it: the size fields checked against the file, and a file whose
// pixels fill it exactly compressed into a graphic, in blocks of exactly the
// sizes asked. The compressor must write what it measured, and the graphic
// must pass the check the logo manager reads cached graphics with. The
// receiver is prepared once. (fuzz_logo_file has the manager build its cache
// from such a file on the disk, end to end.)
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "graphics/compress_tfd.h"
#include "logos/logo_cache_format.h"
#include "platform/tap_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzReceiverOnce();
  if (size < 8) return 0;  // the build reads no size fields then
  const std::vector<byte> head(data, data + 8);
  dword width = 0, height = 0;
  if (logoFileCheckHeader(head.data(), static_cast<std::int64_t>(size), &width, &height) != nullptr)
    return 0;
  fuzzCheck(width >= 1 && width <= kMaxLogoWidth && height >= 1 && height <= kMaxLogoHeight &&
            std::uint64_t{width} * height * 4 == size - 8);
  const std::vector<byte> pixels(data + 8, data + size);
  const auto pixelBytes = static_cast<dword>(pixels.size());
  const dword packed = CompressTFD(pixels.data(), pixelBytes, nullptr, 0xFFFF, 0xFFFF, nullptr);
  fuzzCheck(packed != 0);
  std::vector<byte> graphic(sizeof(TYPE_GrData) + packed);
  fuzzCheck(CompressTFD(pixels.data(), pixelBytes, graphic.data() + sizeof(TYPE_GrData), 0xFFFF,
                        0xFFFF, nullptr) == packed);
  const TYPE_GrData header = logoGraphicHeader(width, height, pixelBytes);
  std::memcpy(graphic.data(), &header, sizeof header);
  fuzzCheck(logoCacheGraphicUsable(graphic.data(), static_cast<dword>(graphic.size())) == 1);
  return 0;
}
