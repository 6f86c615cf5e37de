#include "core/logging.h"

#include <fcntl.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "config/language_strings.h"
#include "config/settings.h"
#include "platform/syslib.h"
#include "platform/tap_api.h"
#include "support/charset.h"
#include "support/dirstack.h"
#include "support/paths.h"
#include "support/time.h"

char logEntry[256];

namespace {

char puffer[1024];
bool logFolderMade = false;

constexpr int kConsolePiece = 510;
constexpr int kConsoleCount = 20;

// Opens a file for appending, creating it when absent; -1 on failure.
int openForAppend(const char* linuxPath) {
  return sys().open(linuxPath, O_WRONLY | O_CREAT | O_APPEND, 0666);
}

void writeAll(int fd, const char* text) {
  const std::size_t n = std::strlen(text);
  if (n > 0) sys().write(fd, text, n);
}

// Time stamp of format `stampFormat` followed by a space, or empty.
void makeStamp(int stampFormat, char* stamp, std::size_t size) {
  byte seconds = 0;
  const dword now = Now(&seconds);
  const char* text = TimeFormat(now, seconds, stampFormat);
  std::snprintf(stamp, size, text[0] != '\0' ? "%s " : "%s", text);
}

}  // namespace

void LogWriteEntry(int level, const char* text) {
  if (mValLogging < level) return;
  // A line logged deep inside nested saves neither unbalances the stack nor
  // leaves the caller in the log folder.
  const SavedCurrentDir saved;
  if (!logFolderMade) {
    logFolderMade = true;
    HDD_ChangeDir("/ProgramFiles/Settings/Evlogue");
    TAP_Hdd_Create("Logs", ATTR_FOLDER_CREATE);
  }
  HDD_ChangeDir("/ProgramFiles/Settings/Evlogue/Logs");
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
  makeStamp(stampFormat, stamp, sizeof stamp);

  if (fileName != nullptr && fileName[0] != '\0') {
    char path[kPathSize];
    ConvertPathType(fileName, path, PATH_LINUX_FILE);
    const int fd = path[0] != '\0' ? openForAppend(path) : -1;
    if (fd >= 0) {
      writeAll(fd, stamp);
      writeAll(fd, text);
      writeAll(fd, "\r\n");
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

void LogEntryQZLibPrintf(int toConsole, const char* format, ...) {
  if (format == nullptr) return;
  char message[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);

  const SavedCurrentDir saved;
  if (!HDD_ChangeDir("/ProgramFiles/Settings")) {
    HDD_ChangeDir("/ProgramFiles");
    if (!TAP_Hdd_Exist("Settings")) TAP_Hdd_Create("Settings", ATTR_FOLDER_CREATE);
    HDD_ChangeDir("Settings");
  }
  char stamp[32];
  makeStamp(5, stamp, sizeof stamp);
  if (!TAP_Hdd_Exist("QZLib.log")) {
    TYPE_File* created = TAP_Hdd_Create("QZLib.log", ATTR_NORMAL);
    if (created != nullptr) TAP_Hdd_Fclose(created);
  }
  TYPE_File* file = TAP_Hdd_Fopen("QZLib.log");
  if (file != nullptr) {
    TAP_Hdd_Fseek(file, 0, SEEK_END);
    TAP_Hdd_Fwrite(stamp, std::strlen(stamp), 1, file);
    TAP_Hdd_Fwrite(message, std::strlen(message), 1, file);
    TAP_Hdd_Fwrite("\r\n", 2, 1, file);
    TAP_Hdd_Fclose(file);
  }
  if (toConsole) {
    char line[600];
    std::snprintf(line, sizeof line, "%s QZLIB - %s\n", stamp, message);
    PrintNet(line);
  }
}

int PrintNet(const char* text) {
  for (int n = 0; n < kConsoleCount; n++) {
    char device[20];
    std::snprintf(device, sizeof device, "/dev/pts/%d", n);
    const int fd = sys().open(device, O_RDWR, 0);
    if (fd < 0) continue;
    writeAll(fd, text);
    sys().close(fd);
    return 1;
  }
  return 0;
}

void* TAP_MemAlloc_Chk(const char* caller, dword size) {
  void* block = TAP_MemAlloc(size);
  if (block == nullptr && caller != nullptr)
    LogEntryQZLibPrintf(1, "TAP_MemAlloc_Chk Warning: TAP_MemAlloc(%d) returned NULL pointer @ %s",
                        static_cast<int>(size), caller);
  return block;
}

const char* timeFormat(dword time) {
  static char text[8 + 2 * kShortTextSize];
  const int hour = hourOf(time);
  const int minute = minuteOf(time);
  if (mValTimeFormat == 1) {
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    std::snprintf(text, sizeof text, "%d:%02d%s", hour12, minute, hour < 12 ? gAM : gPM);
  } else {
    std::snprintf(text, sizeof text, "%02d:%02d", hour, minute);
  }
  return text;
}

void resetLogging() {
  logFolderMade = false;
}
