// Program-wide state of the guide overlay and its key handlers.
#pragma once

#include "platform/tap_types.h"

extern int gJumpEndFlag;         ///< 1 while a jump to the selected programme's end runs
extern int gDisplayScrollStart;  ///< pixel offset into the selected programme's text

/// The dialogs' keys, installed at start-up (the guide binds them and shows
/// their captions only when installed): Green remembers the paused position,
/// Yellow prepares the recording for archive.
extern int (*gOverlayRememberKey)(dword key, dword state, dword number);
extern int (*gOverlayArchiveKey)(dword key, dword state, dword number);
/// The Menu key, installed at start-up: opens the configuration screen, which
/// lies above the overlay and brings it back when it closes.
extern int (*gOverlayMenuKey)(dword key, dword state, dword number);

/// The overlay's two screen regions (0: none).
extern word rgnInfo;
extern word rgnBase;
/// Deletes the overlay's two screen regions when they exist.
void deleteOverlayRegions();

/// Puts the drawing state back to its load-time values (fresh plug-in).
void resetOverlayDisplay();

/// Puts the overlay's state back to its load-time values (fresh plug-in), the
/// drawing state (overlay/display.h) included.
void resetOverlayState();
