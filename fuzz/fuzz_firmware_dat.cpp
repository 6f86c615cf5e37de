// The firmware description file as the plug-in reads it: any bytes must give
// either a clean refusal or records that lie inside the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "support/firmware_dat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzReceiverInput input;
  fuzzPutFile("/mnt/hd/ProgramFiles/Settings/FirmwareTMS.dat",
              std::string(reinterpret_cast<const char*>(data), size));
  const byte* image = nullptr;
  const byte* first = nullptr;
  const byte* end = nullptr;
  if (LoadFirmwareDat(&image, &first, &end)) {
    if (end < first || end > image + size) std::abort();
    GetSystemType();
  }
  return 0;
}
