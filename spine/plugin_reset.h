// The whole plug-in's reset: puts the plug-in linked into a test, fuzz or
// benchmark program back to the state a fresh load has, through the reset
// beside each subsystem's program-wide state. A new piece of program-wide
// state gets its reset called here, not in the tests.
#pragma once

/// Resets every subsystem's program-wide state to what a fresh load has.
void resetPlugin();
