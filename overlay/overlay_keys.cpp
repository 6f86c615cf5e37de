/*
 * Key handlers that move the selection or scroll the selected programme's text and redraw it, plus
 * a timed callback that binds Info to closing the overlay.
 */
#include "overlay/overlay_keys.h"

#include "core/keyhandler.h"
#include "overlay/display.h"
#include "overlay/overlay_state.h"
#include "overlay/popdown.h"
#include "overlay/selection.h"
#include "platform/keys.h"

namespace {
// Pixels per press; the offset is not clamped here.
constexpr int kScrollStep = 51;
}

int keypressDisplayNext(dword, dword, dword) {
  selectNextProgramme();
  displaySelectedINF();
  return 0;
}

int keypressDisplayPrev(dword, dword, dword) {
  selectPreviousProgramme();
  displaySelectedINF();
  return 0;
}

int keypressDisplayScrollUp(dword, dword, dword) {
  gDisplayScrollStart -= kScrollStep;
  displaySelectedEvlgText();
  return 0;
}

int keypressDisplayScrollDown(dword, dword, dword) {
  gDisplayScrollStart += kScrollStep;
  displaySelectedEvlgText();
  return 0;
}

dword enableInfoButton() {
  // Registered at key level 0.
  khRegisterKey(0, 0, RKEY_Info, 0, keypressDisplayPopDown);
  return static_cast<dword>(-1);
}
