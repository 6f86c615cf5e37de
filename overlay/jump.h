// The overlay's playback keys: jump to the selected programme's start or end,
// and stop playback. Each closes the overlay.
#pragma once

#include "platform/tap_types.h"

/// Key handler: moves playback to the selected programme's start (its
/// remembered block when it has one), or to its end while gJumpEndFlag is 1,
/// then closes the overlay. For a recording named by another plug-in it first
/// starts playback; 1 when that fails (the overlay stays), otherwise 0.
int keypressNewJumpTo(dword key, dword state, dword number);

/// Key handler: the same jump to the selected programme's end. Returns 0.
int keypressJumpToEnd(dword key, dword state, dword number);

/// Key handler: asks for playback to stop once the overlay has gone (the
/// firmware event handler sends the Stop key) and closes the overlay. Returns 0.
int keypressPlaybackStop(dword key, dword state, dword number);
