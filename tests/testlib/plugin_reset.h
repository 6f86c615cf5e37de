// Puts the plug-in linked into a test or fuzz program back to the state a
// fresh load has: one reset per subsystem with program-wide state.
#pragma once

/// Resets every subsystem's program-wide state to what a fresh load has.
void resetPluginState();
