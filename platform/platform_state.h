// The platform layer's program-wide state: the resolved firmware symbol addresses
// (kept in platform/firmware_symbols.cpp, private to it).
#pragma once

/// Forgets every resolved address (fresh plug-in).
void resetFirmwareSymbols();

/// Puts the platform layer's state back to a fresh load.
void resetPlatformState();
