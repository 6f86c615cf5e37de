// The firmware's table of the files each recorder slot writes
// (`_hddRecordFile`: three file-object words per slot). The first object of
// a slot is its recording's media file; the recorder sets and clears it.
#pragma once

#include <string>

#include "platform/tap_types.h"

extern "C" {
extern dword _hddRecordFile[];
}

namespace sim {

/// Recorder slots the table has room for.
constexpr int kRecordFileSlots = 8;

/// Gives `slot` a recording file object whose absolute path is `linuxPath`
/// ("/mnt/hd/DataFiles/Film.rec"); replaces an earlier one. False for a slot
/// outside the table or when the arena is full.
bool setRecSlotFile(int slot, const std::string& linuxPath);
/// Removes the recording file object of `slot` (the slot records nothing).
void clearRecSlotFile(int slot);
/// Empties the table (a fresh receiver; the arena is reset with it).
void recorderSlotsReset();

}  // namespace sim
