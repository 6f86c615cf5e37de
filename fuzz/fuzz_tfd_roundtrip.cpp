// Compress, then decode, any bytes: the container's length is the same with
// and without a destination, the simulator's decoder accepts it and gives the
// input back exactly.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/compress_tfd.h"
#include "sim/tfd_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (data == nullptr || size > 200000) return 0;
  const auto length = static_cast<dword>(size);
  const dword measured = CompressTFD(data, length, nullptr, 0xFFFF, 0xFFFF, nullptr);
  std::vector<std::uint8_t> container(measured);
  if (measured == 0 ||
      CompressTFD(data, length, container.data(), 0xFFFF, 0xFFFF, nullptr) != measured)
    std::abort();
  std::vector<std::uint8_t> out;
  std::string error;
  std::size_t used = 0;
  if (!sim::tfdDecode(container.data(), container.size(), size, &out, &error, &used) ||
      used != container.size() || out != std::vector<std::uint8_t>(data, data + size))
    std::abort();
  return 0;
}
