/*
 * Picks the overlay font from the font-size setting; value 2 and any unknown value get the
 * 16-point font, and value 3 also gets a notch 2 pixels wide.
 */
#include "config/geometry.h"
#include "config/settings.h"

const tFontData* geoFont = nullptr;
int geoNotchWidth = 1;

void setFont() {
  switch (mValFont) {
    case 0: geoFont = &Calibri_12_FontData; break;
    case 1: geoFont = &Calibri_14_FontData; break;
    case 3: geoFont = &Calibri_18_FontData; break;
    default: geoFont = &Calibri_16_FontData; break;
  }
  geoNotchWidth = mValFont == 3 ? 2 : 1;
}
