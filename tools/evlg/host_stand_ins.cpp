// The firmware calls and the log that the plug-in's code reaches inside evlg,
// on a PC: memory from the C library, the PC's clock, the calendar, and log
// lines on standard error (only when EVLG_LOG is set: evlg reports problems
// in its own words). There is no receiver disk: the firmware's file calls,
// reached only by the language-file loaders that evlg never runs, find
// nothing, so the built-in English texts stay.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "core/logging.h"
#include "platform/tap_api.h"

namespace {

bool logging() {
  static const bool enabled = std::getenv("EVLG_LOG") != nullptr;
  return enabled;
}

void logLine(const char* text) {
  if (logging()) std::fprintf(stderr, "evlg log: %s\n", text);
}

// Days from 1858-11-17 (MJD 0) for a proleptic Gregorian date, and back.
long daysFromCivil(long y, unsigned m, unsigned d) {
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long>(doe) - 719468;  // days from 1970-01-01
}

constexpr long kMjdOfUnixEpoch = 40587;

}  // namespace

char logEntry[256];

void LogWriteEntry(int, const char* text) {
  logLine(text);
}

void LogPrintf(int, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(logEntry, sizeof logEntry, format, args);
  va_end(args);
  logLine(logEntry);
}

void LogEntryQZLibPrintf(int, const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  logLine(text);
}

void* TAP_MemAlloc_Chk(const char* caller, dword size) {
  void* memory = TAP_MemAlloc(size);
  if (memory == nullptr) LogPrintf(1, "%s: no memory for %u bytes", caller, size);
  return memory;
}

extern "C" {

void* TAP_MemAlloc(dword size) {
  return std::malloc(size == 0 ? 1 : size);
}

int TAP_MemFree(void* addr) {
  std::free(addr);
  return 1;
}

void TAP_MemSet(void* dst, byte value, dword size) {
  std::memset(dst, value, size);
}

int TAP_GetTime(word* mjd, byte* hour, byte* min, byte* sec) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  if (mjd != nullptr)
    *mjd = static_cast<word>(daysFromCivil(local.tm_year + 1900,
                                           static_cast<unsigned>(local.tm_mon + 1),
                                           static_cast<unsigned>(local.tm_mday)) +
                             kMjdOfUnixEpoch);
  if (hour != nullptr) *hour = static_cast<byte>(local.tm_hour);
  if (min != nullptr) *min = static_cast<byte>(local.tm_min);
  if (sec != nullptr) *sec = static_cast<byte>(local.tm_sec);
  return 1;
}

word TAP_MakeMjd(word year, byte month, byte day) {
  return static_cast<word>(daysFromCivil(year, month, day) + kMjdOfUnixEpoch);
}

int TAP_ExtractMjd(word mjd, word* year, byte* month, byte* day, byte* weekDay) {
  // The civil date of a day count (days from 1970-01-01).
  const long z = static_cast<long>(mjd) - kMjdOfUnixEpoch + 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  const long y = static_cast<long>(yoe) + era * 400 + (m <= 2);
  if (year != nullptr) *year = static_cast<word>(y);
  if (month != nullptr) *month = static_cast<byte>(m);
  if (day != nullptr) *day = static_cast<byte>(d);
  // MJD 0 was a Wednesday; 0 is Monday.
  if (weekDay != nullptr) *weekDay = static_cast<byte>((mjd + 2) % 7);
  return 1;
}

int TAP_GetSystemVar(int) {
  return 0;  // OSD language English
}

int TAP_Hdd_ChangeDir(const char*) {
  return 0;
}
TYPE_File* TAP_Hdd_Create(const char*, byte) {
  return nullptr;
}
int TAP_Hdd_Delete(const char*) {
  return 1;
}
int TAP_Hdd_Exist(const char*) {
  return 0;
}
TYPE_File* TAP_Hdd_Fopen(const char*) {
  return nullptr;
}
dword TAP_Hdd_Fread(void*, dword, dword, TYPE_File*) {
  return 0;
}
dword TAP_Hdd_Fwrite(const void*, dword, dword, TYPE_File*) {
  return 0;
}
dword TAP_Hdd_Flen(TYPE_File*) {
  return 0;
}
void TAP_Hdd_Fclose(TYPE_File*) {}

}  // extern "C"
