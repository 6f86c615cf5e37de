// The guide overlay's layout on the 720 x 576 screen: the font chosen by the
// "FontSize" setting and the program-wide layout values (x right, y down,
// origin top left) that follow the four border settings and that font.
#pragma once

#include "fonts/fm_font.h"

extern const tFontData* geoFont;  ///< font of the overlay's text
extern int geoNotchWidth;         ///< width of the position notch in the progress bar

extern int geoX, geoY, geoWidth, geoHeight, geoWindowHeight, geoWindowWidth;
extern int geoFontHeightRaw, geoFontHeight;
extern int geoTextX, geoTextWidth, geoTextMaxX, geoLineX;
extern int geoHeadY, geoHead1Y, geoHead2Y, geoHeadHeight;
extern int geoPercentWidth, geoPercentX, geoPercentMaxX;
extern int geoProgressBarY, geoProgressLineY, geoBlockY, geoIcon1Y, geoIcon2Y;
extern int geoDetailsWidth, geoDetailScrollX, geoDetailsY, geoDetailsHeight;
extern int geoDetailClassX, geoDetailClassMaxX, geoArchiveY, geoArchiveX;

/// Sets geoFont and geoNotchWidth from mValFont (0-3: 12, 14, 16, 18 point;
/// any other value the 16-point font).
void setFont();
/// Recomputes every layout value from the border settings and geoFont (setFont
/// first), logging them at level 3.
void calcGeo();
