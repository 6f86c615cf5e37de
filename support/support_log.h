// The support library's own log ("QZLib.log"), the network console and the
// time stamp every log line starts with. They need nothing above the support
// library, so the plug-in's log (core/logging.h) builds on them.
#pragma once

#include <cstddef>

#include "platform/tap_types.h"

/// The support library's own log, written whatever the logging level.
void LogEntryQZLibPrintf(int toConsole, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

/// Writes `text` to the first pseudo-terminal that opens; 0 when none does.
int PrintNet(const char* text);

/// Time stamp of format `stampFormat` (see TimeFormat) followed by a space, or empty.
void makeLogStamp(int stampFormat, char* stamp, std::size_t size);

/// Writes all of `text` to the open file `fd`.
void writeLogText(int fd, const char* text);
