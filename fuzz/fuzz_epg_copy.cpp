// One firmware EPG entry copied into an EPGInfo on the simulated receiver,
// whose log file gets the lines of dropped characters (fuzz/epg_copy_check.h
// has the input's layout and the checks; fuzz_epg_entry runs the same with
// the log in memory).
#include <cstddef>
#include <cstdint>

#include "fuzz/epg_copy_check.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzReceiverOnce();
  fuzzEmptyLogs();
  checkEpgCopy(data, size);
  return 0;
}
