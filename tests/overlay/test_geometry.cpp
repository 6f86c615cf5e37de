// The overlay's font choice and layout values for the border and font
// settings; the expected values are worked out from the layout formulas and
// the generated fonts' glyph heights and widths, not by the code under test.
#include <gtest/gtest.h>

#include <string>

#include "config/geometry.h"
#include "config/settings.h"
#include "sim/disk.h"
#include "sim/setup.h"
#include "tests/testlib/receiver_fixture.h"

namespace {

// The tests set the mVal settings directly and call setFont and calcGeo themselves, except the
// last, which goes through the settings file.
class GeometryTest : public ReceiverTest {};

TEST_F(GeometryTest, FontSettingChoosesFontAndNotch) {
  // Settings 0 to 3 pick the four sizes; 7 and -1 lie outside that range and get the same font as
  // setting 2. Only the largest font widens the notch to 2.
  const struct {
    int setting;
    const tFontData* font;
    int notch;
  } cases[] = {{0, &Calibri_12_FontData, 1}, {1, &Calibri_14_FontData, 1},
               {2, &Calibri_16_FontData, 1}, {3, &Calibri_18_FontData, 2},
               {7, &Calibri_16_FontData, 1}, {-1, &Calibri_16_FontData, 1}};
  for (const auto& c : cases) {
    mValFont = c.setting;
    setFont();
    EXPECT_EQ(geoFont, c.font) << "FontSize " << c.setting;
    EXPECT_EQ(geoNotchWidth, c.notch) << "FontSize " << c.setting;
  }
}

// Values that follow the borders only.
struct BorderValues {
  int border;
  // The rows follow geoX = border + 1 and geoWidth = 720 minus both borders: border 50 gives x 51,
  // width 620, height 476. textX is x + 4, textWidth is width - 8 and textMaxX their sum (55 + 612
  // = 667); windowWidth is width - 4 and windowHeight is height - 62.
  int x, y, width, height, windowHeight, windowWidth;
  int textX, textWidth, textMaxX, lineX, headY, head1Y;
  int percentMaxX, icon1Y, icon2Y, detailsWidth, detailScrollX, detailClassMaxX;
  int archiveY, archiveX;
};

// Values that follow the font too. Glyph height of the generated fonts: 14,
// 17, 19, 22; W(" 00:00:00-"): 49, 57, 65, 74; W("WWWW"): 44, 48, 56, 64.
struct FontValues {
  // In the rows, head2Y is headY + fontHeight + 2 (3 + 15 + 2 = 20), progressBarY is headY +
  // headHeight + 8 (3 + 33 + 8 = 44), and percentX is percentMaxX - percentWidth (716 - 49 = 667).
  int font, border;
  int fontHeightRaw, fontHeight, head2Y, headHeight, percentWidth, percentX;
  // detailClassX is detailClassMaxX less W("WWWW") (697 - 44 = 653), and in every row the details
  // block ends 7 rows above icon1Y: 140 + 373 = 513 = 520 - 7.
  int progressBarY, progressLineY, blockY, detailsY, detailsHeight, detailClassX;
};

TEST_F(GeometryTest, LayoutValuesForBordersAndFonts) {
  const BorderValues borders[] = {
      {0, 1, 1, 720, 576, 514, 716, 5, 712, 717, 3, 3, 5, 716, 520, 550, 699, 703, 697, 5, 696},
      {50, 51, 51,  620, 476, 414, 616, 55,  612, 667, 53,
       53, 55, 666, 470, 500, 599, 653, 597, 55,  646},
  };
  const FontValues fonts[] = {
      {0, 0, 14, 15, 20, 33, 49, 667, 44, 58, 64, 140, 373, 653},
      {1, 0, 17, 18, 23, 40, 57, 659, 51, 65, 71, 147, 366, 649},
      {2, 0, 19, 20, 25, 45, 65, 651, 56, 70, 76, 152, 361, 641},
      {3, 0, 22, 24, 29, 54, 74, 642, 65, 79, 85, 161, 352, 633},
      {0, 50, 14, 15, 70, 33, 49, 617, 94, 108, 114, 190, 273, 553},
      {1, 50, 17, 18, 73, 40, 57, 609, 101, 115, 121, 197, 266, 549},
      {2, 50, 19, 20, 75, 45, 65, 601, 106, 120, 126, 202, 261, 541},
      {3, 50, 22, 24, 79, 54, 74, 592, 115, 129, 135, 211, 252, 533},
  };
  for (const FontValues& f : fonts) {
    // Each font row names its border, 0 or 50, and is checked against the matching border row.
    const BorderValues* b = f.border == 0 ? &borders[0] : &borders[1];
    mValFont = f.font;
    // All four borders are set equal here, so only the symmetric case of the layout is covered by
    // this table.
    mValBorderTop = mValBorderBottom = mValBorderLeft = mValBorderRight = f.border;
    setFont();
    calcGeo();
    SCOPED_TRACE("font " + std::to_string(f.font) + ", borders " + std::to_string(f.border));
    EXPECT_EQ(geoX, b->x);
    EXPECT_EQ(geoY, b->y);
    EXPECT_EQ(geoWidth, b->width);
    EXPECT_EQ(geoHeight, b->height);
    EXPECT_EQ(geoWindowHeight, b->windowHeight);
    EXPECT_EQ(geoWindowWidth, b->windowWidth);
    EXPECT_EQ(geoTextX, b->textX);
    EXPECT_EQ(geoTextWidth, b->textWidth);
    EXPECT_EQ(geoTextMaxX, b->textMaxX);
    EXPECT_EQ(geoLineX, b->lineX);
    EXPECT_EQ(geoHeadY, b->headY);
    EXPECT_EQ(geoHead1Y, b->head1Y);
    EXPECT_EQ(geoPercentMaxX, b->percentMaxX);
    EXPECT_EQ(geoIcon1Y, b->icon1Y);
    EXPECT_EQ(geoIcon2Y, b->icon2Y);
    EXPECT_EQ(geoDetailsWidth, b->detailsWidth);
    EXPECT_EQ(geoDetailScrollX, b->detailScrollX);
    EXPECT_EQ(geoDetailClassMaxX, b->detailClassMaxX);
    EXPECT_EQ(geoArchiveY, b->archiveY);
    EXPECT_EQ(geoArchiveX, b->archiveX);
    EXPECT_EQ(geoFontHeightRaw, f.fontHeightRaw);
    EXPECT_EQ(geoFontHeight, f.fontHeight);
    EXPECT_EQ(geoHead2Y, f.head2Y);
    EXPECT_EQ(geoHeadHeight, f.headHeight);
    EXPECT_EQ(geoPercentWidth, f.percentWidth);
    EXPECT_EQ(geoPercentX, f.percentX);
    EXPECT_EQ(geoProgressBarY, f.progressBarY);
    EXPECT_EQ(geoProgressLineY, f.progressLineY);
    EXPECT_EQ(geoBlockY, f.blockY);
    EXPECT_EQ(geoDetailsY, f.detailsY);
    EXPECT_EQ(geoDetailsHeight, f.detailsHeight);
    EXPECT_EQ(geoDetailClassX, f.detailClassX);
  }
}

// Loading the settings chooses the font and lays the screen out, and with
// logging level 3 the layout is logged.
TEST_F(GeometryTest, SettingsLoadLaysOutAndLogs) {
  sim::writeFirmwareDat();
  // The other borders take the file's default, 9.
  ASSERT_TRUE(sim::writeDiskFile("/mnt/hd/ProgramFiles/Settings/Evlogue/Evlogue.ini",
                                 "LoggingLevel=3\r\nFontSize=3\r\nBorderLeft=20\r\n"));
  // With BorderLeft 20 and the others 9: x = 21, y = 10, w = 720 - 29 = 691 and h = 576 - 18 =
  // 558, as the logged lines below expect.
  loadINISettings();
  EXPECT_EQ(geoFont, &Calibri_18_FontData);
  EXPECT_EQ(geoX, 21);
  const std::string text = log();
  const char* lines[] = {
      "Screen geometry settings.",
      "  Screen Origin: x = 21, y = 10.",
      "  Overall Screen Dimensions: w = 691, h = 558.",
      "  Window Height = 496, Width = 687.",
      "  Font Height = 24, Raw Font Height = 22.",
      "  Text Start x = 25, Text Width = 683, Max X = 708.",
      "  Header Area Height = 54.",
      "  Percent X = 633, Width = 74, Max X = 707.",
      "  Top of EPG Block = 94.",
      "  Icons: Row 1 Y = 511, Row 2 Y = 541.",
      "  Details Block Y = 170, Height = 334, Width = 670.",
  };
  // at moves to each match's start, not past it, so the lines must appear in this order, each
  // followed by CRLF.
  std::size_t at = 0;
  for (const char* line : lines) {
    const std::size_t found = text.find(std::string(line) + "\r\n", at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line;
    at = found;
  }
}

}  // namespace
