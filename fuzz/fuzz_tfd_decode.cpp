// The simulator's decoder of the compressed graphics container on any bytes:
// whole containers, and single lh5 streams into an output of any size. A
// damaged container or stream must be refused; nothing may be read or written
// beyond the buffers (the sanitizers watch the exact-size copies).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "sim/tfd_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> copy(data, data + size);
  std::vector<std::uint8_t> out;
  std::string error;
  std::size_t used = 0;
  if (sim::tfdDecode(copy.data(), copy.size(), 1u << 20, &out, &error, &used)) {
    if (used > size || out.size() > (1u << 20)) std::abort();
  } else if (error.empty()) {
    std::abort();  // a refusal always says why
  }
  // The first two bytes as the length of the output, the rest as one stream.
  if (size >= 2) {
    std::vector<std::uint8_t> stream(data + 2, data + size);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(data[0] << 8 | data[1]));
    sim::lh5Decode(stream.data(), stream.size(), pixels.data(), pixels.size());
  }
  return 0;
}
