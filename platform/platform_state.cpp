/*
 * Resets the platform layer by forgetting every resolved firmware symbol address.
 */
#include "platform/platform_state.h"

void resetPlatformState() {
  resetFirmwareSymbols();
}
