// The simulated screen: plug-in regions kept as ARGB images over a stand-in
// video picture, composed and saved as PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

constexpr int kScreenWidth = 720;
constexpr int kScreenHeight = 576;

struct Region {
  int x, y, w, h;
  bool memory;  ///< off-screen: never shown
  std::vector<std::uint32_t> pixels;
};

/// The composed screen: the stand-in picture with every shown region on top.
std::vector<std::uint32_t> composeScreen();
/// Number of shown (not off-screen) regions.
int shownRegionCount();
/// Whether this build can write screenshots (it has PNG support).
bool screenshotsAvailable();
/// Writes the composed screen to `path` as PNG; false (with `error`) when it cannot.
bool saveScreenshot(const std::string& path, std::string* error);
/// Deletes every region.
void screenReset();

}  // namespace sim
