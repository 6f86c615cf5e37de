// The firmware's plug-in table: one 44-byte slot per loaded plug-in, with the
// plug-in's current directory reachable from its eleventh word.
#pragma once

#include <string>

#include "platform/tap_types.h"

extern "C" {
extern byte _tapTask[16 * 44];
extern dword _curTapTask;
/// Calls the event handler that a plug-in table word names (see
/// platform/tap_call.h): on a 64-bit PC the word is a key, not an address.
dword _tapCallHandlerWord(dword handlerWord, dword event, dword param1, dword param2);
}

namespace sim {

constexpr int kTapSlots = 16;
constexpr int kTapSlotSize = 44;

/// Gives slot `slot` a current directory object (at "/ProgramFiles").
void tapSlotOpen(int slot);
/// Puts a plug-in into `slot`: its event handler, and its file, which plug-ins
/// see as `receiverPath` (a Linux path under "/mnt/hd") and which is read from
/// `hostFile` (the plug-in file itself, kept off the simulated disk).
void tapSlotInstall(int slot, void* eventHandler, const std::string& receiverPath,
                    const std::string& hostFile);
/// Empties a slot: the plug-in has stopped.
void tapSlotClear(int slot);
/// The event handler in `slot`, or null.
void* tapSlotHandler(int slot);
/// The current firmware directory of the running plug-in, e.g. "/ProgramFiles/Settings".
std::string currentDir();
/// Changes the running plug-in's current directory (a normalised firmware directory).
void setCurrentDir(const std::string& firmwareDir);
/// Clears the table.
void tapTableReset();

}  // namespace sim
