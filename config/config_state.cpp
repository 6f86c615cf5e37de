/*
 * Defines the layout values and puts the configuration back to its start state. resetConfigState
 * runs four resets in order: settings first, then language texts, layout and option texts.
 */
#include "config/config_state.h"

#include "config/geometry.h"

int geoX, geoY, geoWidth, geoHeight, geoWindowHeight, geoWindowWidth;
int geoFontHeightRaw, geoFontHeight;
int geoTextX, geoTextWidth, geoTextMaxX, geoLineX;
int geoHeadY, geoHead1Y, geoHead2Y, geoHeadHeight;
int geoPercentWidth, geoPercentX, geoPercentMaxX;
int geoProgressBarY, geoProgressLineY, geoBlockY, geoIcon1Y, geoIcon2Y;
int geoDetailsWidth, geoDetailScrollX, geoDetailsY, geoDetailsHeight;
int geoDetailClassX, geoDetailClassMaxX, geoArchiveY, geoArchiveX;

// The font goes back to none and the notch width to 1, the same start values as in
// font_choice.cpp. Every layout value stays 0 until calcGeo computes it again.
void resetGeometry() {
  geoFont = nullptr;
  geoNotchWidth = 1;
  geoX = geoY = geoWidth = geoHeight = geoWindowHeight = geoWindowWidth = 0;
  geoFontHeightRaw = geoFontHeight = 0;
  geoTextX = geoTextWidth = geoTextMaxX = geoLineX = 0;
  geoHeadY = geoHead1Y = geoHead2Y = geoHeadHeight = 0;
  geoPercentWidth = geoPercentX = geoPercentMaxX = 0;
  geoProgressBarY = geoProgressLineY = geoBlockY = geoIcon1Y = geoIcon2Y = 0;
  geoDetailsWidth = geoDetailScrollX = geoDetailsY = geoDetailsHeight = 0;
  geoDetailClassX = geoDetailClassMaxX = geoArchiveY = geoArchiveX = 0;
}

void resetConfigState() {
  resetSettings();
  resetLanguage();
  resetGeometry();
  resetConfigStrings();
}
