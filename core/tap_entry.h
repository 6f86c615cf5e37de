// The plug-in's entry points and top-level services.
#pragma once

#include "platform/tap_types.h"

/// The plug-in identifier, also the command word of the inter-plug-in protocol.
constexpr dword kEvlogueTapId = 0x45564C0A;
constexpr const char kEvlogueVersion[] = "1.2a";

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
/// 1 when the firmware's info box is on screen.
int isInfoBoxVisible();
/// Normal viewing mode without the firmware's info banner.
void TAP_EnterNormalNoInfo();

/// Deletes the overlay's two screen regions when they exist.
void deleteOverlayRegions();
/// The overlay's two screen regions (0: none).
extern word rgnInfo;
extern word rgnBase;
