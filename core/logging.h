// The plug-in's log ("Evlogue.log"); the support library's log ("QZLib.log")
// and the network console come from support/support_log.h.
#pragma once

#include "platform/tap_types.h"
#include "support/support_log.h"

/// The logging level, the "LoggingLevel" setting (0-4); kept here so that the
/// log needs nothing from the settings above it.
extern int mValLogging;

/// Shared buffer in which callers format a message for LogWriteEntry.
extern char logEntry[256];

/// Writes `text` to the plug-in's log and console when the logging level
/// ("LoggingLevel") is at least `level`.
void LogWriteEntry(int level, const char* text);

/// Formats into logEntry and writes it with LogWriteEntry; the level test
/// comes first, so a disabled level costs no formatting.
void LogPrintf(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

/// General writer: appends a time-stamped line to `fileName` in the firmware's
/// current directory (when not empty) and, when `toConsole`, to the console.
void LogEntry(const char* fileName, const char* programName, int toConsole, int stampFormat,
              const char* text);

/// TAP_MemAlloc that logs a warning naming `caller` when it fails.
void* TAP_MemAlloc_Chk(const char* caller, dword size);
