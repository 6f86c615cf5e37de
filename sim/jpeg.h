// The firmware's JPEG drawing: a picture decoded with libjpeg and scaled into
// a box of a region.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

/// Decodes the JPEG in `data` into ARGB pixels (opaque). false, with the
/// reason in `error`, when it is no JPEG, is damaged, or is larger than
/// 4096 x 4096 pixels.
bool jpegDecode(const std::string& data, std::vector<std::uint32_t>* argb, int* width, int* height,
                std::string* error);

/// Writes ARGB pixels as a baseline JPEG of our own making (tests and
/// scenarios make their logos with it; the same bytes on every build); false
/// when the sizes do not match the pixels.
bool jpegEncode(const std::vector<std::uint32_t>& argb, int width, int height, std::string* data);

}  // namespace sim
