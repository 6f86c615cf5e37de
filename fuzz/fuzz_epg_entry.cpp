// One firmware EPG entry copied into an EPGInfo, with the plug-in's code
// linked to evlg's stand-ins for the firmware: the lines of dropped
// characters are logged into memory, so the fuzzer's time goes to the copy
// (fuzz_epg_copy runs the same on the simulated receiver, log file and all).
// fuzz/epg_copy_check.h has the input's layout and the checks.
#include <cstddef>
#include <cstdint>

#include "fuzz/epg_copy_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  checkEpgCopy(data, size);
  return 0;
}
