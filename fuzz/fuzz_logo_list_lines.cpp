// The addition lines of the logo list ("0x", 16 hex digits, "=", the logo
// name) of any bytes, into a value buffer of any size: every line must be
// taken exactly when a plain model takes it, and nothing may be read or
// written outside the line and the buffers. The reader works in memory, so
// the receiver is prepared once. (fuzz_logo_list merges such lines into
// "Logos.lil" and looks a channel up through it, end to end.)
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "fuzz/logo_line_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzReceiverOnce();
  FuzzedDataProvider in(data, size);
  const std::size_t valueSize = in.ConsumeIntegralInRange<std::size_t>(1, 80);
  logo_line_model::checkAdditionLines(in.ConsumeRemainingBytesAsString(), valueSize);
  return 0;
}
