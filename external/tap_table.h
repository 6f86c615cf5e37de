// Addressing plug-ins by their 32-bit id through the firmware's plug-in table
// (`_tapTask`, 16 slots of 44 bytes; `_curTapTask`, the running slot).
#pragma once

#include "platform/tap_types.h"

constexpr int kTapTableSlots = 16;
constexpr int kTapSlotBytes = 44;

/// Sends `event` (its low 16 bits) with param1 and param2 to the plug-in `tapId`
/// by calling its event handler, with `_curTapTask` switched to its slot for the
/// call; id 0 sends to every slot in order, stopping at a handler that answers
/// 0 when `allowParamInterception` is set. The receiving handler's result; 0
/// when the table is missing or the id is not running.
dword HDD_TAP_SendEvent(dword tapId, bool allowParamInterception, dword event, dword param1,
                        dword param2);
/// HDD_TAP_SendEvent to the one plug-in `tapId` (not 0); `found` tells whether
/// it was running, so a sender can tell an answer that went nowhere.
dword tapSendEventTo(dword tapId, dword event, dword param1, dword param2, bool* found);

/// Slot 0-15 of the running plug-in `tapId`, or -1. Reads the plug-in files.
int HDD_TAP_GetIndexByID(dword tapId);

/// Id of the plug-in in `slot` (read from its file), or 0.
dword HDD_TAP_GetIDByIndex(dword slot);

/// 1 when a plug-in with `tapId` is in the table, else 0.
int HDD_TAP_isRunning(dword tapId);
