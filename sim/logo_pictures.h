// Our own channel logos for tests and scenarios: a coloured box with a
// frame and the channel's initials, as a logo file or as a JPEG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

/// A `width` x `height` ARGB picture: `color` with a white frame and `text`
/// (upper-case letters and digits of a small block font) in white, centred.
std::vector<std::uint32_t> logoPicture(int width, int height, std::uint32_t color,
                                       const std::string& text);

/// The bytes of a logo file: width and height as big-endian u32, then the
/// pixels as little-endian ARGB words.
std::string logoFileImage(int width, int height, const std::vector<std::uint32_t>& pixels);

}  // namespace sim
