// "Logo.cache" with any bytes: the manager must end with a loaded index of
// sound records (a damaged cache rebuilt from the logo files), serve only
// graphics that lie inside what it read, and give back every block.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "logos/logo_manager.h"
#include "sim/logo_pictures.h"
#include "sim/plugin_memory.h"

namespace {

constexpr char kLogos[] = "/mnt/hd/ProgramFiles/Settings/Logos/";

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzReceiverInput input;
  static const std::string logoFile =
      sim::logoFileImage(6, 4, sim::logoPicture(6, 4, 0xFF1450A0, ""));
  fuzzPutFile(std::string(kLogos) + "trans-black/169/daserste.qtl", logoFile);
  fuzzPutFile(std::string(kLogos) + "Logo.cache",
              std::string(reinterpret_cast<const char*>(data), size));
  const std::size_t blocksBefore = sim::pluginMemory().liveBlocks;
  LogoManager_Initialize(nullptr);
  check(LogoManager_LUTInitialized == 1);
  for (int i = 0; i < LogoManager_NrLogos; i++) {
    const LogoCacheRecord& r = LogoManager_LogoData[i];
    check(std::memchr(r.name, '\0', sizeof r.name) != nullptr);
    check(r.style < 9 && r.size < 3 && r.aspect < 2 && r.length >= sizeof(TYPE_GrData));
    const TYPE_GrData* gd = LogoManager_GetLogoByLogoName(
        r.name, static_cast<int>(r.style), static_cast<int>(r.size), static_cast<int>(r.aspect));
    if (gd != nullptr) {
      check(gd->version == 1 && gd->compressMethod == 2);
      check(gd->data == ptrToWord(gd) + sizeof(TYPE_GrData));
    }
  }
  // The logo file is always there: a rebuilt cache finds it.
  LogoManager_GetLogoByLogoName("daserste", 4, 0, 1);
  LogoManager_Cleanup();
  check(sim::pluginMemory().liveBlocks == blocksBefore);
  return 0;
}
