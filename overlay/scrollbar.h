// The vertical scroll bar beside the programme details.
#pragma once

#include "platform/tap_types.h"

/// One colour as red, green and blue (0-255), drawn opaque.
struct sbColour {
  int red, green, blue;
};

constexpr int kScrollbarWidth = 15;

extern const sbColour sbBackground[15];
extern const sbColour sbTopBorder[15];
extern const sbColour sbBotBorder[15];
extern const sbColour sbSlider[13];
extern const dword sbArrow;  ///< ARGB

/// Draws a scroll bar 15 pixels wide and `height` high with its top-left
/// corner at (x, y) in `region`: arrows at both ends and a slider showing
/// `pageSize` of `total` units from `position` on. Draws nothing when total < 1.
void sbDrawScrollbar(word region, int x, int y, int height, int position, int pageSize, int total);
