// The base services' program-wide state: the global flags (core/core_state.cpp,
// declared in core/globals.h); the log folder flag, the scheduler's table and the
// key-handler stack stay private to logging.cpp, cron.cpp and keyhandler.cpp.
#pragma once

/// Puts every flag back to its load-time value (for a fresh plug-in in tests).
void resetGlobalFlags();
/// Forgets that the log folder was made in this run (fresh plug-in).
void resetLogging();
/// Empties the table and forgets it was initialised (fresh plug-in).
void resetCron();
/// Puts the stack and the dispatch state back to their load-time zeros (fresh plug-in).
void resetKeyHandler();

/// Puts all of the base services' state back to a fresh load.
void resetCoreState();
