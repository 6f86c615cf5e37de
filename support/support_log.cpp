/*
 * Appends time-stamped lines to "QZLib.log" in "/ProgramFiles/Settings" and can copy each one to
 * the first pseudo-terminal that opens.
 */
#include "support/support_log.h"

#include <fcntl.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/syslib.h"
#include "platform/tap_api.h"
#include "support/dirstack.h"
#include "support/time.h"

namespace {

constexpr int kConsoleCount = 20;

}  // namespace

void makeLogStamp(int stampFormat, char* stamp, std::size_t size) {
  byte seconds = 0;
  const dword now = Now(&seconds);
  const char* text = TimeFormat(now, seconds, stampFormat);
  // An empty stamp, as an unknown format gives, gets no trailing space.
  std::snprintf(stamp, size, text[0] != '\0' ? "%s " : "%s", text);
}

void writeLogText(int fd, const char* text) {
  const std::size_t n = std::strlen(text);
  if (n > 0) sys().write(fd, text, n);
}

void LogEntryQZLibPrintf(int toConsole, const char* format, ...) {
  if (format == nullptr) return;
  char message[512];
  va_list args;
  va_start(args, format);
  // Messages longer than 511 characters are cut.
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);

  const SavedCurrentDir saved;
  // When the folder is missing, it is created under "/ProgramFiles" before it is entered.
  if (!HDD_ChangeDir("/ProgramFiles/Settings")) {
    HDD_ChangeDir("/ProgramFiles");
    if (!TAP_Hdd_Exist("Settings")) TAP_Hdd_Create("Settings", ATTR_FOLDER_CREATE);
    HDD_ChangeDir("Settings");
  }
  char stamp[32];
  // Format 5 is "YYYY-MM-DD hh:mm:ss"; with the space that makes 20 characters.
  makeLogStamp(5, stamp, sizeof stamp);
  // A missing log is first created empty; the entry is then appended at the file's end and closed
  // with CR LF.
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
  // Tries /dev/pts/0 to /dev/pts/19, writes to the first that opens and stops there.
  for (int n = 0; n < kConsoleCount; n++) {
    char device[20];
    std::snprintf(device, sizeof device, "/dev/pts/%d", n);
    const int fd = sys().open(device, O_RDWR, 0);
    if (fd < 0) continue;
    writeLogText(fd, text);
    sys().close(fd);
    return 1;
  }
  return 0;
}
