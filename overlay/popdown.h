// Closing the guide overlay: its key level goes, the loaded records are
// released, and the firmware event handler removes the screen regions later.
#pragma once

#include "platform/tap_types.h"

/// Key handler. Removes the overlay's key level, releases the records and asks
/// for the close: at the next event for Exit, Ok and Stop, after a short delay
/// for any other key. Returns 0.
int keypressDisplayPopDown(dword key, dword state, dword number);
