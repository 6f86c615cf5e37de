/*
 * Defines the overlay's shared globals and the calls that put them back to load-time values.
 */
#include "overlay/overlay_state.h"

#include "overlay/display.h"
#include "platform/tap_api.h"

int gJumpEndFlag = 0;
int gDisplayScrollStart = 0;
int (*gOverlayRememberKey)(dword, dword, dword) = nullptr;
int (*gOverlayArchiveKey)(dword, dword, dword) = nullptr;
int (*gOverlayMenuKey)(dword, dword, dword) = nullptr;
word rgnInfo = 0;
word rgnBase = 0;
int gDisplayMaxTextHeight = 0;
int gdisplayMenuPos = 0;
char tt1[64];
char tt2[64];

void deleteOverlayRegions() {
  if (rgnInfo != 0) TAP_Osd_Delete(rgnInfo);
  if (rgnBase != 0) TAP_Osd_Delete(rgnBase);
  // Handles are zeroed so that a second call deletes nothing.
  rgnInfo = rgnBase = 0;
}

void resetOverlayDisplay() {
  gDisplayMaxTextHeight = 0;
  gdisplayMenuPos = 0;
  tt1[0] = tt2[0] = '\0';
}

void resetOverlayState() {
  gJumpEndFlag = 0;
  gDisplayScrollStart = 0;
  gOverlayRememberKey = nullptr;
  gOverlayArchiveKey = nullptr;
  gOverlayMenuKey = nullptr;
  // Handles are forgotten without TAP_Osd_Delete; deleteOverlayRegions is the call that frees
  // them.
  rgnInfo = rgnBase = 0;
  resetOverlayDisplay();
}
