/*
 * Writes the plug-in's log. LogPrintf formats into the shared logEntry buffer, and LogWriteEntry
 * filters by mValLogging, makes the Logs folder once per run and switches into it. LogEntry then
 * appends a stamped line to the file and echoes it to the network console. The current directory
 * is restored after each write.
 */
#include "core/logging.h"

#include <fcntl.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/core_state.h"
#include "platform/syslib.h"
#include "platform/tap_api.h"
#include "support/charset.h"
#include "support/dirstack.h"
#include "support/paths.h"
#include "support/plugin_files.h"
#include "support/support_log.h"
#include "support/time.h"

char logEntry[256];
int mValLogging = 0;

namespace {

// Console scratch, holding first the "name: " prefix and then each piece of the text with its
// terminator.
char puffer[1024];
bool logFolderMade = false;

constexpr int kConsolePiece = 510;

// Opens a file for appending, creating it when absent; -1 on failure.
int openForAppend(const char* linuxPath) {
  return sys().open(linuxPath, O_WRONLY | O_CREAT | O_APPEND, 0666);
}

}  // namespace

void LogWriteEntry(int level, const char* text) {
  if (mValLogging < level) return;
  // A line logged deep inside nested saves neither unbalances the stack nor
  // leaves the caller in the log folder.
  const SavedCurrentDir saved;
  // Only the first logged line of a run tries to create the folder; resetLogging clears the flag
  // so that a fresh plug-in tries again.
  if (!logFolderMade) {
    logFolderMade = true;
    HDD_ChangeDir(kPluginFolder);
    TAP_Hdd_Create("Logs", ATTR_FOLDER_CREATE);
  }
  HDD_ChangeDir(kPluginLogFolder);
  LogEntry("Evlogue.log", "Evlogue", 1, 5, text);
}

void LogPrintf(int level, const char* format, ...) {
  if (mValLogging < level) return;
  va_list args;
  va_start(args, format);
  std::vsnprintf(logEntry, sizeof logEntry, format, args);
  va_end(args);
  LogWriteEntry(level, logEntry);
}

void LogEntry(const char* fileName, const char* programName, int toConsole, int stampFormat,
              const char* text) {
  if (text == nullptr) return;
  char stamp[32];
  makeLogStamp(stampFormat, stamp, sizeof stamp);

  if (fileName != nullptr && fileName[0] != '\0') {
    char path[kPathSize];
    ConvertPathType(fileName, path, PATH_LINUX_FILE);
    // An empty converted path skips the file but still lets the console output happen.
    const int fd = path[0] != '\0' ? openForAppend(path) : -1;
    if (fd >= 0) {
      writeLogText(fd, stamp);
      writeLogText(fd, text);
      writeLogText(fd, "\r\n");
      sys().close(fd);
    }
  }

  if (toConsole) {
    if (stampFormat != 0) PrintNet(stamp);
    if (programName != nullptr && programName[0] != '\0') {
      std::snprintf(puffer, sizeof puffer, "%s: ", programName);
      PrintNet(puffer);
    }
    char* iso = nullptr;
    StrToISOAlloc(text, &iso);
    const char* out = iso != nullptr ? iso : text;
    std::size_t remaining = std::strlen(out);
    while (remaining > 0) {
      // Example: a 1200-character text goes out as pieces of 510, 510 and 180, and 510 plus the
      // terminator fits in puffer's 1024.
      const std::size_t piece = remaining > kConsolePiece - 1 ? kConsolePiece : remaining;
      std::memcpy(puffer, out, piece);
      puffer[piece] = '\0';
      PrintNet(puffer);
      out += piece;
      remaining -= piece;
    }
    PrintNet("\n");
    if (iso != nullptr) TAP_MemFree(iso);
  }
}

void* TAP_MemAlloc_Chk(const char* caller, dword size) {
  void* block = TAP_MemAlloc(size);
  // The warning goes to the support library's log, not Evlogue.log, and only when a caller name is
  // given.
  if (block == nullptr && caller != nullptr)
    LogEntryQZLibPrintf(1, "TAP_MemAlloc_Chk Warning: TAP_MemAlloc(%d) returned NULL pointer @ %s",
                        static_cast<int>(size), caller);
  return block;
}

void resetLogging() {
  logFolderMade = false;
}
