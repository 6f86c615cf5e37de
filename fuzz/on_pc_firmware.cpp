// Firmware calls that the objects of a fuzz target on a PC bring along but
// that its inputs never reach (evlg's stand-ins leave them out for the same
// reason): reaching one is a fault of the target, so it stops the run.
#include <cstdlib>

#include "platform/tap_api.h"

extern "C" {

int TAP_Channel_GetInfo(int, int, TYPE_TapChInfo*) {
  std::abort();
}

dword TAP_GetSystemId() {
  std::abort();
}

}  // extern "C"
