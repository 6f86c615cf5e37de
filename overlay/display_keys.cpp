/*
 * Draws the key captions in two rows. gdisplayMenuPos starts at geoX for each row and moves right
 * past each caption drawn. The optional captions are chosen by the same predicates that bindKeys
 * in display_open.cpp uses for their keys, so a caption shows only when its key is bound.
 */
#include "config/geometry.h"
#include "config/language.h"
#include "core/globals.h"
#include "graphics/builtin_graphics.h"
#include "overlay/display.h"
#include "overlay/overlay_state.h"
#include "platform/tap_api.h"

void displayMenuKeyItem(int y, const TYPE_GrData* graphic, const char* text,
                        const tFontData* font) {
  // The graphic must not be null; its size places the text and advances the position.
  const int width = graphic->width;
  const int height = graphic->height;
  TAP_Osd_PutGd(rgnBase, gdisplayMenuPos, y, const_cast<TYPE_GrData*>(graphic), 1);
  // Each half is a whole number of pixels, then the sum is taken as a float.
  const int halfHeight = height / 2;
  const int halfFont = geoFontHeightRaw / 2;
  // The text is centred on the graphic. For example, y = 500, a graphic 24 high and a raw font
  // height of 18 give 500 + 12 - 9 = 503.
  const int textY = static_cast<int>(static_cast<float>(y) + static_cast<float>(halfHeight) -
                                     static_cast<float>(halfFont));
  FM_PutString(rgnBase, gdisplayMenuPos + width + 5, textY, 720, text, 0xFFFFFFFF, 0, font, 0, 0);
  // Advances by the graphic, its text, a 5-pixel gap before the text and 5 pixels after it.
  gdisplayMenuPos += width + FM_GetStringWidth(text, font) + 10;
}

void displayMenuKeys() {
  gdisplayMenuPos = geoX;
  displayMenuKeyItem(geoIcon1Y, &_Button_select_Gd, LangGetStringDefault(0, "Select Programme"),
                     geoFont);
  displayMenuKeyItem(geoIcon1Y, &_button_select_vertGd, LangGetStringDefault(1, "Scroll Text"),
                     geoFont);
  if (overlayOffersArchive()) {
    displayMenuKeyItem(geoIcon1Y, &_Button_yellow_Gd,
                       LangGetStringDefault(2, "Prepare for Archive"), geoFont);
  }
  // The second row starts again at the left edge.
  gdisplayMenuPos = geoX;
  displayMenuKeyItem(geoIcon2Y, &_Button_exit_Gd, LangGetStringDefault(3, "Exit Evlogue"), geoFont);
  if (overlayOffersJumps()) {
    displayMenuKeyItem(geoIcon2Y, &_Button_ok_Gd, LangGetStringDefault(4, "Jump Near"), geoFont);
    displayMenuKeyItem(geoIcon2Y, &_Button_jumpend_Gd, LangGetStringDefault(89, "Jump After"),
                       geoFont);
  }
  // Stop is offered only during playback, as in bindKeys.
  if (gPlayingFlag) {
    displayMenuKeyItem(geoIcon2Y, &_Button_stop_Gd, LangGetStringDefault(5, "Stop Playback"),
                       geoFont);
  }
  if (overlayOffersRemember())
    displayMenuKeyItem(geoIcon2Y, &_Button_green_Gd, LangGetStringDefault(6, "Remember"), geoFont);
}
