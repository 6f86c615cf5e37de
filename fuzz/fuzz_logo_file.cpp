// A logo file (".qtl": width and height as big-endian words, then the ARGB
// pixels) with any bytes, found when the logo cache is built: a file whose
// sizes match its pixels must come out of the cache as a graphic of its
// size, any other is skipped with a log line, and every block is given back.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "logos/logo_manager.h"
#include "sim/plugin_memory.h"

namespace {

constexpr char kLogoFile[] = "/mnt/hd/ProgramFiles/Settings/Logos/trans-black/169/daserste.qtl";
constexpr std::uint32_t kWidest = 720;
constexpr std::uint32_t kTallest = 576;

void check(bool ok) {
  if (!ok) std::abort();
}

std::uint32_t bigEndian(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzReceiverInput input;
  fuzzPutFile(kLogoFile, std::string(reinterpret_cast<const char*>(data), size));
  const std::uint32_t width = size >= 8 ? bigEndian(data) : 0;
  const std::uint32_t height = size >= 8 ? bigEndian(data + 4) : 0;
  const bool sound = width != 0 && height != 0 && width <= kWidest && height <= kTallest &&
                     std::uint64_t{width} * height * 4 == size - 8;

  const std::size_t blocksBefore = sim::pluginMemory().liveBlocks;
  LogoManager_Initialize(nullptr);
  check(LogoManager_NrLogos == (sound ? 1 : 0));
  const TYPE_GrData* logo = LogoManager_GetLogoByLogoName("daserste", 4, 0, 1);
  check((logo != nullptr) == sound);
  if (logo != nullptr)
    check(logo->width == width && logo->height == height && logo->dataSize == width * height * 4);
  LogoManager_Cleanup();
  check(sim::pluginMemory().liveBlocks == blocksBefore);
  return 0;
}
