#include "overlay/overlay_state.h"

int gJumpEndFlag = 0;
int gDisplayScrollStart = 0;

void resetOverlayState() {
  gJumpEndFlag = 0;
  gDisplayScrollStart = 0;
}
