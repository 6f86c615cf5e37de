// The compiled-in graphics: the sizes the overlay and the menus rely on, and
// pixels on the simulated screen equal to the pictures rendered from
// assets/*.svg at build time. Also saves a sheet of all of them to look at.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/builtin_graphics.h"
#include "platform/tap_api.h"
#include "sim/screen.h"
#include "tests/testlib/receiver_fixture.h"

namespace {

struct Builtin {
  const char* name;
  TYPE_GrData* gd;
  int width, height;
};

const Builtin kBuiltins[] = {
    {"Button_select_Gd", &_Button_select_Gd, 24, 20},
    {"button_select_vertGd", &_button_select_vertGd, 24, 20},
    {"Button_yellow_Gd", &_Button_yellow_Gd, 18, 18},
    {"Button_exit_Gd", &_Button_exit_Gd, 40, 20},
    {"Button_ok_Gd", &_Button_ok_Gd, 40, 20},
    {"Button_jumpend_Gd", &_Button_jumpend_Gd, 24, 20},
    {"Button_stop_Gd", &_Button_stop_Gd, 24, 20},
    {"Button_green_Gd", &_Button_green_Gd, 18, 18},
    {"archiveGd", &_archiveGd, 22, 20},
    {"Button_record_Gd", &_Button_record_Gd, 24, 20},
    {"Button_info_Gd", &_Button_info_Gd, 24, 20},
    {"InfoBox_Gd", &_InfoBox_Gd, 380, 190},
    {"MessageBoxSelectedButtonBackground_Gd", &_MessageBoxSelectedButtonBackground_Gd, 100, 25},
    {"ScrollBarInvisible_Gd", &_ScrollBarInvisible_Gd, 8, 370},
    {"ScrollBarVisible_Gd", &_ScrollBarVisible_Gd, 8, 370},
    {"ScrollBarKnob_Gd", &_ScrollBarKnob_Gd, 6, 28},
    {"ArrowLeft_Gd", &_ArrowLeft_Gd, 8, 14},
    {"ArrowRight_Gd", &_ArrowRight_Gd, 8, 14},
    {"Cursor_Gd", &_Cursor_Gd, 600, 36},
    {"logo2Gd", &_logo2Gd, 150, 44},
    {"credits_headingGd", &_credits_headingGd, 300, 44},
};

// The rendered picture as ARGB words; empty when it cannot be read.
std::vector<std::uint32_t> renderedPicture(const std::string& name) {
  const std::string path = std::string(EVLOGUE_BIN_DIR) + "/../generated/graphics/" + name + ".png";
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_BGRA;
  std::vector<std::uint32_t> px(static_cast<std::size_t>(image.width) * image.height);
  if (!png_image_finish_read(&image, nullptr, px.data(), 0, nullptr)) return {};
  return px;  // bytes B, G, R, A: ARGB words on this little-endian machine
}

class BuiltinGraphics : public ReceiverTest {};

TEST_F(BuiltinGraphics, DrawTheRenderedPicturesAtTheirSizes) {
  const word memory = TAP_Osd_Create(0, 0, 720, 576, 0, OSD_Flag_MemRgn);
  for (const Builtin& b : kBuiltins) {
    SCOPED_TRACE(b.name);
    EXPECT_EQ(b.gd->version, 1);
    EXPECT_EQ(b.gd->compressMethod, 2);
    EXPECT_EQ(b.gd->width, b.width);
    EXPECT_EQ(b.gd->height, b.height);
    EXPECT_EQ(b.gd->dataSize, static_cast<dword>(b.width * b.height * 4));
    ASSERT_EQ(TAP_Osd_PutGd(memory, 0, 0, b.gd, 0), 0);
    const auto* drawn = reinterpret_cast<const std::uint32_t*>(
        TAP_Osd_SaveBox(memory, 0, 0, static_cast<dword>(b.width), static_cast<dword>(b.height)));
    ASSERT_NE(drawn, nullptr);
    const std::vector<std::uint32_t> want = renderedPicture(b.name);
    ASSERT_EQ(want.size(), static_cast<std::size_t>(b.width * b.height));
    EXPECT_TRUE(std::equal(want.begin(), want.end(), drawn));
    TAP_MemFree(const_cast<std::uint32_t*>(drawn));
  }

  // A sheet of every graphic over a dark panel, to be looked at.
  const word sheet = TAP_Osd_Create(0, 0, 720, 576, 0, 0);
  TAP_Osd_FillBox(sheet, 20, 60, 680, 490, 0xFF101010);
  int x = 30, y = 70, rowHeight = 0;
  for (const Builtin& b : kBuiltins) {
    if (x + b.width > 690) x = 30, y += rowHeight + 10, rowHeight = 0;
    EXPECT_EQ(TAP_Osd_PutGd(sheet, x, y, b.gd, 1), 0) << b.name;
    x += b.width + 10;
    rowHeight = std::max(rowHeight, b.height);
  }
  std::string error;
  EXPECT_TRUE(sim::saveScreenshot(std::string(EVLOGUE_TEST_OUT) + "/builtin_graphics.png", &error))
      << error;
}

}  // namespace
