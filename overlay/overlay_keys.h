// The overlay's own keys: moving the selection, scrolling the details, and the
// Info key that closes it once the overlay has been up for a moment.
#pragma once

#include "platform/tap_types.h"

/// Key handlers; each returns 0.
int keypressDisplayNext(dword key, dword state, dword number);
int keypressDisplayPrev(dword key, dword state, dword number);
int keypressDisplayScrollUp(dword key, dword state, dword number);
int keypressDisplayScrollDown(dword key, dword state, dword number);

/// One-shot timed event: binds the Info press at the current key level to the
/// close handler. Returns -1 (done).
dword enableInfoButton();
