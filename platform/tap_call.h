// Calling another plug-in's event handler through the firmware's plug-in
// table, whose slots keep the handler's address in a 32-bit word.
#pragma once

#include "platform/tap_types.h"

/// Calls the event handler that the plug-in table word `handlerWord` names
/// with (event, param1, param2) and returns its result; 0 when the word is 0
/// or names no handler.
dword TAP_CallEventHandlerWord(dword handlerWord, dword event, dword param1, dword param2);
