/*
 * Reaches other plug-ins through the firmware's task table, in which each slot is kTapSlotBytes
 * long. Word 2 of a slot holds its plug-in file handle and word 5 its event handler. Ids are not
 * stored in the table: HDD_TAP_GetIDByIndex reads each one from the slot's plug-in file, and
 * HDD_TAP_GetIndexByID scans the slots for a match. Sending calls the slot's handler directly
 * while the firmware's current-task index names that slot.
 */
#include "external/tap_table.h"

#include "external/tap_info.h"
#include "platform/firmware_symbols.h"
#include "platform/tap_call.h"
#include "platform/tap_records.h"
#include "support/files.h"
#include "support/paths.h"

namespace {

constexpr int kFileWord = 2;
constexpr int kHandlerWord = 5;

const dword* slotWords(const byte* table, int slot) {
  return reinterpret_cast<const dword*>(table + static_cast<std::ptrdiff_t>(slot) * kTapSlotBytes);
}

// Calls the handler of `slot` as the running plug-in, then puts the running
// index back.
dword callSlot(const byte* table, dword* current, int slot, dword event, dword param1,
               dword param2) {
  const dword saved = *current;
  *current = static_cast<dword>(slot);
  // Only the low 16 bits of the event reach the handler.
  const dword result = TAP_CallEventHandlerWord(slotWords(table, slot)[kHandlerWord],
                                                event & 0xFFFF, param1, param2);
  *current = saved;
  return result;
}

}  // namespace

dword tapSendEventTo(dword tapId, dword event, dword param1, dword param2, bool* found) {
  *found = false;
  const auto* table = static_cast<const byte*>(FW_tapTask());
  auto* current = static_cast<dword*>(FW_curTapTask());
  if (table == nullptr || current == nullptr || tapId == 0) return 0;
  // The lookup opens and parses the plug-in file of each occupied slot until one matches, so a
  // single send may read up to kTapTableSlots files.
  const int slot = HDD_TAP_GetIndexByID(tapId);
  if (slot < 0 || slot >= kTapTableSlots) return 0;
  *found = true;
  return callSlot(table, current, slot, event, param1, param2);
}

dword HDD_TAP_SendEvent(dword tapId, bool allowParamInterception, dword event, dword param1,
                        dword param2) {
  const auto* table = static_cast<const byte*>(FW_tapTask());
  auto* current = static_cast<dword*>(FW_curTapTask());
  if (table == nullptr || current == nullptr) return 0;
  if (tapId != 0) {
    bool found = false;
    return tapSendEventTo(tapId, event, param1, param2, &found);
  }
  dword result = 0;
  // With tapId 0 the event is broadcast to every slot with a handler, in slot order. The result is
  // the last handler's value, unless interception is allowed and a handler returns 0, which stops
  // the loop at once.
  for (int slot = 0; slot < kTapTableSlots; slot++) {
    if (slotWords(table, slot)[kHandlerWord] == 0) continue;
    result = callSlot(table, current, slot, event, param1, param2);
    if (result == 0 && allowParamInterception) return 0;
  }
  return result;
}

int HDD_TAP_GetIndexByID(dword tapId) {
  // A free slot or an unreadable file yields id 0: 0 names no plug-in.
  if (tapId == 0) return -1;
  for (dword slot = 0; slot < kTapTableSlots; slot++)
    if (HDD_TAP_GetIDByIndex(slot) == tapId) return static_cast<int>(slot);
  return -1;
}

dword HDD_TAP_GetIDByIndex(dword slot) {
  if (slot >= kTapTableSlots) return 0;
  const auto* table = static_cast<const byte*>(FW_tapTask());
  if (table == nullptr) return 0;
  const dword file = slotWords(table, static_cast<int>(slot))[kFileWord];
  // A zero file word marks a free slot, which gives id 0.
  if (file == 0) return 0;
  char path[kPathSize];
  if (!HDD_GetAbsolutePathByTypeFile(wordToPtr<const TYPE_File>(file), path) || path[0] == '\0')
    return 0;
  tTAPInfo info;
  // info.id is used only when HDD_TAP_GetInfo returned 1. Any failure yields 0, which
  // HDD_TAP_GetIndexByID never matches.
  return HDD_TAP_GetInfo(path, &info) ? info.id : 0;
}

int HDD_TAP_isRunning(dword tapId) {
  return HDD_TAP_GetIndexByID(tapId) >= 0 ? 1 : 0;
}
