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
  const FuzzReceiverInput input;
  namespace fs = std::filesystem;
  const std::string disk = sim::hostPath("/mnt/hd");
  const std::string logos = sim::hostPath(kLogos);
  const std::string fonts = sim::hostPath("/mnt/hd/ProgramFiles/Settings/Fonts");
  const std::string app = sim::hostPath("/mnt/hd/ProgramFiles/Settings/Evlogue");
  std::error_code ec;
  // The logo folder is created before the archive is written into it; the error_code keeps a
  // failure here from throwing.
  fs::create_directories(logos, ec);
  fuzzPutFile(std::string(kLogos) + "/LogoPack.tar",
              std::string(reinterpret_cast<const char*>(data), size));
  // The unpacker's result is not checked: a case passes if the call returns and the disk holds
  // nothing new outside the logo folder.
  logoPackUnpack((std::string(kLogos) + "/LogoPack.tar").c_str(), kLogos);
  // Every entry under the simulated disk is visited; with the error_code, a failing walk stops
  // instead of throwing.
  for (const auto& item : fs::recursive_directory_iterator(disk, ec)) {
    const std::string path = item.path().string();
    // What the receiver starts with, and the log of refused members.
    if (path == disk + "/ProgramFiles" || path == disk + "/ProgramFiles/Settings" ||
        path == disk + "/ProgramFiles/Settings/QZLib.log" || path == disk + "/DataFiles" ||
        path.compare(0, fonts.size(), fonts) == 0 || path.compare(0, app.size(), app) == 0)
      continue;
    // The test is a prefix comparison with the folder's host path, so the archive itself and
    // anything unpacked below it pass.
    check(path.compare(0, logos.size(), logos) == 0);
  }
  return 0;
}
