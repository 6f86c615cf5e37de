// The firmware's plug-in table: one 44-byte slot per loaded plug-in, with the
// plug-in's current directory reachable from its eleventh word.
#pragma once

#include <string>

#include "platform/tap_types.h"

extern "C" {
extern byte _tapTask[16 * 44];
extern dword _curTapTask;
}

namespace sim {

constexpr int kTapSlots = 16;
constexpr int kTapSlotSize = 44;

/// Gives slot `slot` a current directory object (at "/ProgramFiles").
void tapSlotOpen(int slot);
/// The current firmware directory of the running plug-in, e.g. "/ProgramFiles/Settings".
std::string currentDir();
/// Changes the running plug-in's current directory (a normalised firmware directory).
void setCurrentDir(const std::string& firmwareDir);
/// Clears the table.
void tapTableReset();

}  // namespace sim
