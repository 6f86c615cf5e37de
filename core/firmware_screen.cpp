/*
 * Reads the firmware's info-box timer byte (absent or 255 means hidden) and enters normal viewing
 * only when that firmware function resolves.
 */
#include "core/firmware_screen.h"

#include "platform/firmware_symbols.h"
#include "platform/tap_types.h"

int isInfoBoxVisible() {
  const auto* timer = static_cast<const byte*>(FW_iboxTimerId());
  return timer != nullptr && *timer < 255 ? 1 : 0;
}

void TAP_EnterNormalNoInfo() {
  if (FW_Appl_EnterNormal_t enterNormal = FW_Appl_EnterNormal()) enterNormal(0);
}
