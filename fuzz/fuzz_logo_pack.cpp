// "LogoPack.tar" with any bytes: the unpacker must end and write nothing outside
// the logo folder.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_support.h"
#include "logos/logo_pack.h"
#include "sim/disk.h"

namespace {

constexpr char kLogos[] = "/mnt/hd/ProgramFiles/Settings/Logos";

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzReceiver();
  namespace fs = std::filesystem;
  const std::string disk = sim::hostPath("/mnt/hd");
  const std::string logos = sim::hostPath(kLogos);
  std::error_code ec;
  fs::remove_all(disk, ec);
  fs::create_directories(logos, ec);
  fuzzPutFile(std::string(kLogos) + "/LogoPack.tar",
              std::string(reinterpret_cast<const char*>(data), size));
  logoPackUnpack((std::string(kLogos) + "/LogoPack.tar").c_str(), kLogos);
  for (const auto& item : fs::recursive_directory_iterator(disk, ec)) {
    const std::string path = item.path().string();
    // The folders above the logo folder, and the log of refused members.
    if (path == disk + "/ProgramFiles" || path == disk + "/ProgramFiles/Settings" ||
        path == disk + "/ProgramFiles/Settings/QZLib.log")
      continue;
    check(path.compare(0, logos.size(), logos) == 0);
  }
  return 0;
}
