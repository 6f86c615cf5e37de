// Writing a picture as a PNG file: the simulator's screenshots and the
// plots of the project's tools share this one writer.
#pragma once

#include <cstdint>
#include <string>

namespace sim {

/// Writes `pixels` (`width` x `height`, row after row, each 0xRRGGBB in its
/// low 24 bits) to `path` as an 8-bit RGB PNG. On failure it returns false
/// with the reason in `error`; a file it had begun is removed again.
bool writeRgbPng(const std::string& path, int width, int height, const std::uint32_t* pixels,
                 std::string* error);

}  // namespace sim
