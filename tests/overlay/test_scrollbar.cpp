// The scroll bar's shading, borders, arrows and slider, read back from the screen.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "overlay/scrollbar.h"
#include "platform/tap_api.h"
#include "tests/testlib/receiver_fixture.h"

namespace {

class ScrollbarTest : public ReceiverTest {
 protected:
  void SetUp() override {
    ReceiverTest::SetUp();
    region = TAP_Osd_Create(0, 0, 720, 576, 0, 0);
    ASSERT_NE(region, 0);
  }
  dword pixel(int x, int y) {
    byte* box = TAP_Osd_SaveBox(region, static_cast<dword>(x), static_cast<dword>(y), 1, 1);
    dword p = 0;
    if (box != nullptr) std::memcpy(&p, box, 4);
    TAP_MemFree(box);
    return p;
  }
  word region = 0;
};

constexpr int kX = 100, kY = 50, kHeight = 100;  // track: 74 rows from y + 13

TEST_F(ScrollbarTest, ShadingBordersAndArrows) {
  sbDrawScrollbar(region, kX, kY, kHeight, 0, 10, 1000);
  EXPECT_EQ(pixel(kX, kY), 0xFF333333u);                     // top border, column 0
  EXPECT_EQ(pixel(kX + 14, kY), 0xFFA3A3A3u);                // top border, column 14
  EXPECT_EQ(pixel(kX + 4, kY + kHeight), 0xFF101010u);       // bottom border, column 4
  EXPECT_EQ(pixel(kX + 14, kY + kHeight / 2), 0xFF767676u);  // background, column 14
  EXPECT_EQ(pixel(kX + 7, kY + 2), 0xFFB0B1B1u);             // up arrow's tip
  EXPECT_EQ(pixel(kX + 3, kY + 6), 0xFFB0B1B1u);             // its widest row, 9 pixels
  EXPECT_EQ(pixel(kX + 11, kY + 6), 0xFFB0B1B1u);
  EXPECT_EQ(pixel(kX + 2, kY + 6), 0xFF151515u);  // beside it: background
  EXPECT_EQ(pixel(kX + 6, kY + 2), 0xFF2B2B2Bu);
  EXPECT_EQ(pixel(kX + 7, kY + kHeight - 2), 0xFFB0B1B1u);  // down arrow's tip
  EXPECT_EQ(pixel(kX + 3, kY + kHeight - 6), 0xFFB0B1B1u);
}

TEST_F(ScrollbarTest, SliderPositionAndLength) {
  const struct {
    int position, pageSize, total;
    int top, length;  // rows below y
  } cases[] = {
      {0, 200, 100, 13, 74},    // page larger than the whole: the whole track
      {50, 25, 100, 50, 18},    // 13 + 74 x 50 / 100; 74 x 25 / 100 = 18.5
      {10, 314, 1000, 13, 23},  // 740 / 1000 = 0; 74 x 314 / 1000 = 23.236
      {900, 100, 1000, 79, 7},  // 13 + 66.6; 7.4
  };
  for (const auto& c : cases) {
    sbDrawScrollbar(region, kX, kY, kHeight, c.position, c.pageSize, c.total);
    SCOPED_TRACE(c.position);
    EXPECT_EQ(pixel(kX + 1, kY + c.top), 0xFFA5A5A5u);                  // first slider column
    EXPECT_EQ(pixel(kX + 13, kY + c.top + c.length - 1), 0xFF383839u);  // last one
    EXPECT_EQ(pixel(kX + 1, kY + c.top - 1), 0xFF101010u);              // background above
    EXPECT_EQ(pixel(kX + 1, kY + c.top + c.length), 0xFF101010u);       // and below
  }
}

}  // namespace
