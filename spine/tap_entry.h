// The plug-in's entry points and top-level services.
#pragma once

#include "core/plugin_id.h"
#include "platform/tap_types.h"

extern "C" {
/// Start-up; 1 keeps the plug-in resident, 0 unloads it.
int TAP_Main(void);
/// Every firmware event; for a key the key the firmware should still act on (0: consumed).
dword TAP_EventHandler(dword event, dword param1, dword param2);
/// Hands TAP_Main and TAP_EventHandler to the firmware's loader, in that order.
void __TAP_Init_(void** entries);
}

/// Orderly shutdown, ending with TAP_Exit.
void exitRoutine();
