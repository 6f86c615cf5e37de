// A fuzz input read front to back as a few numbers and strings; past its end
// it gives zeros and empty strings, so every input is a complete case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct FuzzReader {
  const std::uint8_t* data;
  std::size_t size;

  /// The next byte, 0 to 255.
  int byte() {
    if (size == 0) return 0;
    size--;
    return *data++;
  }
  /// The next `bytes` bytes as a little-endian number.
  std::uint32_t number(int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes && size > 0; i++, size--) v |= std::uint32_t{*data++} << (8 * i);
    return v;
  }
  /// A number from `low` to `high`, from as few bytes as the span needs.
  int in(int low, int high) {
    const auto span = static_cast<std::uint32_t>(high - low) + 1;
    return low + static_cast<int>(number(span > 65536 ? 4 : span > 256 ? 2 : 1) % span);
  }
  /// The next `n` bytes (fewer at the end of the input).
  std::string take(std::size_t n) {
    n = n < size ? n : size;
    std::string s(reinterpret_cast<const char*>(data), n);
    data += n;
    size -= n;
    return s;
  }
};
