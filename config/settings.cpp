#include "config/settings.h"

// Start values; resetSettings() restores the same.
int mValScan = 5, mValHouse = 3, mValLogging = 0, mValActivation = 0, mValIcons = 0, mValFont = 2;
int mValBorderTop = 15, mValBorderBottom = 15, mValBorderLeft = 15, mValBorderRight = 15;
int mValProgressFormat = 0, mValProgressType = 0, mValTimeFormat = 0, mValEPGDescriptions = 0;
int mValAutoArchive = 0, mValHideThumbnails = 0, mValDisplayLogos = 1;
int gBlockFactor = 9024;

void resetSettings() {
  mValScan = 5;
  mValHouse = 3;
  mValLogging = 0;
  mValActivation = 0;
  mValIcons = 0;
  mValFont = 2;
  mValBorderTop = mValBorderBottom = mValBorderLeft = mValBorderRight = 15;
  mValProgressFormat = 0;
  mValProgressType = 0;
  mValTimeFormat = 0;
  mValEPGDescriptions = 0;
  mValAutoArchive = 0;
  mValHideThumbnails = 0;
  mValDisplayLogos = 1;
  gBlockFactor = 9024;
}
