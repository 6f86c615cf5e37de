// The simulator's JPEG pictures: what our writer makes, the JPEG library reads
// back close to the original; damaged files are refused without harm.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "sim/jpeg.h"
#include "sim/logo_pictures.h"

namespace {

// Largest difference in any of the low three bytes, ignoring the top one: 0xFFE07000 against
// 0xFFE27003 differs by 2 and 3, giving 3.
int channelDifference(std::uint32_t a, std::uint32_t b) {
  int worst = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int d =
        std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
    if (d > worst) worst = d;
  }
  return worst;
}

TEST(SimJpeg, WrittenPicturesReadBackClose) {
  const struct {
    int width, height;
    std::uint32_t color;
  } cases[] = {{54, 34, 0xFFE07000}, {8, 8, 0xFF1450A0}, {1, 1, 0xFF000000}, {61, 13, 0xFFFFFFFF}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const auto pixels = sim::logoPicture(c.width, c.height, c.color, "ZDF");
    std::string jpeg;
    ASSERT_TRUE(sim::jpegEncode(pixels, c.width, c.height, &jpeg));
    std::vector<std::uint32_t> back;
    int w = 0, h = 0;
    std::string error;
    ASSERT_TRUE(sim::jpegDecode(jpeg, &back, &w, &h, &error)) << error;
    ASSERT_EQ(w, c.width);
    ASSERT_EQ(h, c.height);
    long total = 0;
    for (std::size_t i = 0; i < pixels.size(); i++) {
      // Every decoded pixel comes back with 0xFF in its top byte.
      EXPECT_EQ(back[i] >> 24, 0xFFu);
      total += channelDifference(pixels[i], back[i]);
    }
    // The mean of the per-pixel worst channel error must stay under 12.
    EXPECT_LT(total / static_cast<long>(pixels.size()), 12);  // sharp edges ring a little
    // Flat areas come back almost exactly.
    if (c.width >= 54) {
      // Row 5, column 3, compared with the requested colour; only pictures at least 54 wide are
      // checked there.
      EXPECT_LE(channelDifference(back[5 * c.width + 3], c.color), 6);
    }
  }
  std::string jpeg;
  // Three pixels cannot fill a 2x2 picture, so the encoder refuses.
  EXPECT_FALSE(sim::jpegEncode({1, 2, 3}, 2, 2, &jpeg));
}

TEST(SimJpeg, DamagedFilesAreRefused) {
  const auto pixels = sim::logoPicture(54, 34, 0xFFE07000, "ZDF");
  std::string good;
  ASSERT_TRUE(sim::jpegEncode(pixels, 54, 34, &good));
  // Empty input, plain text, a file cut after 20 bytes, and one whose bytes 2 to 199 are cut out.
  const std::string cases[] = {"", "not a picture", good.substr(0, 20),
                               good.substr(0, 2) + good.substr(200)};
  for (const std::string& bytes : cases) {
    std::vector<std::uint32_t> back;
    int w = 0, h = 0;
    std::string error;
    EXPECT_FALSE(sim::jpegDecode(bytes, &back, &w, &h, &error));
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
