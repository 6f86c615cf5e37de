// Reading a region back in the font tests: pixels as the firmware's SaveBox
// gives them.
#pragma once

#include <cstring>
#include <vector>

#include "platform/tap_api.h"

/// The w x h pixels at (x, y) of `region`, row by row; empty when outside it.
inline std::vector<dword> readBox(word region, dword x, dword y, dword w, dword h) {
  byte* box = TAP_Osd_SaveBox(region, x, y, w, h);
  if (box == nullptr) return {};
  std::vector<dword> pixels(static_cast<std::size_t>(w) * h);
  std::memcpy(pixels.data(), box, pixels.size() * 4);
  TAP_MemFree(box);
  return pixels;
}
