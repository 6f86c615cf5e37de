#include "overlay/overlay_state.h"

int gJumpEndFlag = 0;
int gDisplayScrollStart = 0;
int (*gOverlayRememberKey)(dword, dword, dword) = nullptr;
int (*gOverlayArchiveKey)(dword, dword, dword) = nullptr;

void resetOverlayState() {
  gJumpEndFlag = 0;
  gDisplayScrollStart = 0;
  gOverlayRememberKey = nullptr;
  gOverlayArchiveKey = nullptr;
}
