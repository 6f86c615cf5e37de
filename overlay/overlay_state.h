// Program-wide state of the guide overlay and its key handlers.
#pragma once

extern int gJumpEndFlag;         ///< 1 while a jump to the selected programme's end runs
extern int gDisplayScrollStart;  ///< pixel offset into the selected programme's text

/// Puts the overlay's state back to its load-time values (fresh plug-in).
void resetOverlayState();
