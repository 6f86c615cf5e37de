/*
 * Derives every overlay layout value from the four border settings, a 720x576 screen and the
 * measured size of the current font. setFont must set geoFont before calcGeo runs, and calcGeo
 * must run again after a border or font change. Each group of values is logged at level 3.
 */
#include "config/geometry.h"

#include "config/settings.h"
#include "core/logging.h"

namespace {

// Tall and deep characters: the font's full glyph height.
constexpr const char kHeightProbe[] = "ILW|{[`'._";

}  // namespace

void calcGeo() {
  const bool logIt = mValLogging >= 3;
  if (logIt) LogWriteEntry(3, "Screen geometry settings.");
  // The origin is one pixel inside the top and left borders.
  geoX = mValBorderLeft + 1;
  geoY = mValBorderTop + 1;
  if (logIt) LogPrintf(3, "  Screen Origin: x = %d, y = %d.", geoX, geoY);
  // With left and right borders of 20, the width is 680; the window is then 676 wide, and 62
  // pixels shorter than the screen height.
  geoWidth = 720 - mValBorderLeft - mValBorderRight;
  geoHeight = 576 - mValBorderTop - mValBorderBottom;
  if (logIt) LogPrintf(3, "  Overall Screen Dimensions: w = %d, h = %d.", geoWidth, geoHeight);
  geoWindowHeight = geoHeight - 62;
  geoWindowWidth = geoWidth - 4;
  if (logIt) LogPrintf(3, "  Window Height = %d, Width = %d.", geoWindowHeight, geoWindowWidth);
  geoFontHeightRaw = FM_GetStringHeight(kHeightProbe, geoFont);
  // Adds one tenth for line spacing using integer division: a raw height of 18 gives 19, while 9
  // stays 9.
  geoFontHeight = geoFontHeightRaw + geoFontHeightRaw / 10;
  if (logIt)
    LogPrintf(3, "  Font Height = %d, Raw Font Height = %d.", geoFontHeight, geoFontHeightRaw);
  geoTextX = geoX + 4;
  geoTextWidth = geoWidth - 8;
  geoTextMaxX = geoTextX + geoTextWidth;
  if (logIt)
    LogPrintf(3, "  Text Start x = %d, Text Width = %d, Max X = %d.", geoTextX, geoTextWidth,
              geoTextMaxX);
  geoLineX = geoX + 2;
  geoHeadY = geoY + 2;
  geoHead1Y = geoY + 4;
  geoHead2Y = geoY + 4 + geoFontHeight;
  // The header takes 2.25 lines, truncated, so a font height of 19 gives 42.
  geoHeadHeight = static_cast<int>(static_cast<double>(geoFontHeight) * 2.25);
  if (logIt) LogPrintf(3, "  Header Area Height = %d.", geoHeadHeight);
  geoPercentWidth = FM_GetStringWidth(" 00:00:00-", geoFont);
  // The percent column ends 4 pixels inside the right border (716 = 720 - 4). Its width fits the
  // widest time text " 00:00:00-".
  geoPercentX = 716 - mValBorderRight - geoPercentWidth;
  geoPercentMaxX = 716 - mValBorderRight;
  if (logIt)
    LogPrintf(3, "  Percent X = %d, Width = %d, Max X = %d.", geoPercentX, geoPercentWidth,
              geoPercentMaxX);
  geoProgressBarY = geoHeadY + geoHeadHeight + 8;
  geoProgressLineY = geoHeadY + geoHeadHeight + 22;
  geoBlockY = geoHeadY + geoHeadHeight + 28;
  if (logIt) LogPrintf(3, "  Top of EPG Block = %d.", geoBlockY);
  // Both icon rows are fixed relative to the bottom border, 30 pixels apart, whatever the font.
  geoIcon1Y = 520 - mValBorderBottom;
  geoIcon2Y = 550 - mValBorderBottom;
  if (logIt) LogPrintf(3, "  Icons: Row 1 Y = %d, Row 2 Y = %d.", geoIcon1Y, geoIcon2Y);
  geoDetailsWidth = geoWindowWidth - 17;
  geoDetailScrollX = geoWindowWidth - 17 + mValBorderLeft + 4;
  geoDetailsY = geoBlockY + 76;
  // The details block runs from 76 pixels below the EPG block to 7 pixels above the first icon
  // row.
  geoDetailsHeight = geoIcon1Y - geoDetailsY - 7;
  if (logIt)
    LogPrintf(3, "  Details Block Y = %d, Height = %d, Width = %d.", geoDetailsY, geoDetailsHeight,
              geoDetailsWidth);
  // Leaves room at the right edge of the details width for four "W" characters plus 2 pixels.
  geoDetailClassX = geoDetailsWidth - FM_GetStringWidth("WWWW", geoFont) - 2;
  geoDetailClassMaxX = geoDetailsWidth - 2;
  geoArchiveY = geoY + 4;
  geoArchiveX = 696 - mValBorderRight;
}
