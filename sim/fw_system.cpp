// TAP_* services for time, memory, system state and events (channels are in
// channels.cpp, the player in player.cpp, the recorders in recorder.cpp).
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/tap_api.h"
#include "sim/arena.h"
#include "sim/faults.h"
#include "sim/fw_files.h"
#include "sim/player.h"
#include "sim/plugin_memory.h"
#include "sim/receiver.h"

using namespace sim;

namespace {

// Opens the console file in append mode on every call, so each print lands at its end; if the file
// cannot be opened the text is dropped without any report.
void consoleWrite(const std::string& text) {
  if (FILE* f = std::fopen(receiver().consolePath.c_str(), "ab")) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
}

}  // namespace

extern "C" {

// The info-box timer the firmware keeps: below 255 while its info box shows.
byte _iboxTimerId = 255;
// The flash satellite table is in channels.cpp, the flash time settings in
// flash_time.cpp.

int TAP_GetTime(word* mjd, byte* hour, byte* min, byte* sec) {
  // The code treats the local seconds as counted from the start of MJD day 0, so 60000 * 86400 +
  // 3661 gives MJD 60000 at 01:01:01; the date is cut to 16 bits by the word cast.
  const std::int64_t now = localSecondsNow();
  const std::int64_t secondsOfDay = now % 86400;
  if (mjd != nullptr) *mjd = static_cast<word>(now / 86400);
  if (hour != nullptr) *hour = static_cast<byte>(secondsOfDay / 3600);
  if (min != nullptr) *min = static_cast<byte>(secondsOfDay / 60 % 60);
  if (sec != nullptr) *sec = static_cast<byte>(secondsOfDay % 60);
  return 1;
}

// The tick is the simulator's virtual clock, cut to 32 bits here.
dword TAP_GetTick(void) {
  return static_cast<dword>(receiver().tick);
}

word TAP_MakeMjd(word year, byte month, byte day) {
  return static_cast<word>(mjdFromDate(year, month, day));
}

int TAP_ExtractMjd(word mjd, word* year, byte* month, byte* day, byte* weekDay) {
  int y = 0, m = 0, d = 0, w = 0;
  dateFromMjd(mjd, &y, &m, &d, &w);
  if (year != nullptr) *year = static_cast<word>(y);
  if (month != nullptr) *month = static_cast<byte>(m);
  if (day != nullptr) *day = static_cast<byte>(d);
  if (weekDay != nullptr) *weekDay = static_cast<byte>(w);
  return 1;
}

// The plug-in's own delays pass virtual time without idle events.
void TAP_Delay(dword ticks) {
  receiver().tick += ticks;
}
// Behaves exactly like TAP_Delay: the virtual clock moves on by `ticks` and nothing else happens.
void TAP_Sleep(dword ticks) {
  receiver().tick += ticks;
}

// Every block is entered in the plug-in memory ledger, which TAP_Exit reads to report blocks still
// held.
void* TAP_MemAlloc(dword size) {
  void* block = arenaAlloc(size);
  notePluginAlloc(block, size);
  return block;
}
// An address the arena refuses gives 0 and leaves the ledger as it was; the ledger entry goes only
// after a successful free.
int TAP_MemFree(void* addr) {
  if (!arenaFree(addr)) return 0;
  notePluginFree(addr);
  return 1;
}
void TAP_MemSet(void* dst, byte value, dword size) {
  std::memset(dst, value, size);
}
// memmove rather than memcpy, so overlapping source and destination ranges still copy correctly.
void TAP_MemCpy(void* dst, const void* src, dword size) {
  std::memmove(dst, src, size);
}
int TAP_MemCmp(const void* a, const void* b, dword size) {
  return std::memcmp(a, b, size);
}
// Free and available heap both report the arena size minus the bytes in use; the total is the
// whole arena.
int TAP_MemInfo(dword* heapSize, dword* freeHeapSize, dword* availHeapSize) {
  const auto total = static_cast<dword>(arenaSize());
  const auto freeBytes = static_cast<dword>(arenaSize() - arenaUsed());
  if (heapSize != nullptr) *heapSize = total;
  if (freeHeapSize != nullptr) *freeHeapSize = freeBytes;
  if (availHeapSize != nullptr) *availHeapSize = freeBytes;
  return 1;
}

dword TAP_GetSystemId(void) {
  return receiver().settings.modelId;
}
int TAP_GetSystemVar(int varId) {
  // Only variable 1 is answered, with the OSD language from the settings; every other id gives 0.
  return varId == 1 ? receiver().settings.osdLanguage : 0;
}
void TAP_GetState(dword* state, dword* subState) {
  playerCatchUp();  // a playback that has ended no longer shows in the state
  if (state != nullptr) *state = receiver().settings.state;
  if (subState != nullptr) *subState = receiver().settings.subState;
}
int TAP_EnterNormal(void) {
  noteCall("TAP_EnterNormal");
  return 1;
}
int TAP_ExitNormal(void) {
  noteCall("TAP_ExitNormal");
  return 1;
}
// The log line holds the three values in hex and fits the 80-byte buffer; the event is then queued
// in the receiver's generated list, and the call always reports success.
int TAP_GenerateEvent(word evtCode, dword param1, dword param2) {
  char text[80];
  std::snprintf(text, sizeof text, "TAP_GenerateEvent 0x%04x 0x%08x 0x%08x", evtCode, param1,
                param2);
  noteCall(text);
  receiver().generated.push_back(PendingEvent{evtCode, param1, param2});
  return 1;
}
void TAP_Exit(void) {
  noteCall("TAP_Exit");
  // What the plug-in still holds as it leaves: nothing, when it tidied up.
  const sim::PluginMemory memory = sim::pluginMemory();
  // The file count adds the files opened through the plug-in's own calls to those opened through
  // the firmware's file calls, so a tidy plug-in reports 0 blocks, 0 bytes and 0 files.
  noteCall("TAP_Exit with " + std::to_string(memory.liveBlocks) + " blocks (" +
           std::to_string(memory.liveBytes) + " bytes) and " +
           std::to_string(sim::openPluginFiles() + sim::openFirmwareFiles()) + " files held");
  // The exit flag is set only after both log lines are written.
  receiver().exited = true;
}
int TAP_SysOsdControl(int osdCtrl, int ctrl) {
  noteCall("TAP_SysOsdControl " + std::to_string(osdCtrl) + " " + std::to_string(ctrl));
  return 1;
}

void TAP_SPrint(char* s, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::vsprintf(s, fmt, args);
  va_end(args);
}

// Output longer than 1023 characters is cut; the text goes to the console file as formatted, with
// no newline added.
void TAP_Print(const char* fmt, ...) {
  char text[1024];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  consoleWrite(text);
}

// Reads big-endian: bytes 12 34 56 78 give 0x12345678, whatever the host's byte order.
dword TAP_Get32bit(const void* p) {
  const auto* b = static_cast<const byte*>(p);
  return static_cast<dword>(b[0]) << 24 | static_cast<dword>(b[1]) << 16 |
         static_cast<dword>(b[2]) << 8 | b[3];
}
// Writes big-endian: 0xABCD is stored as AB then CD.
void TAP_Put16bit(void* p, word w) {
  auto* b = static_cast<byte*>(p);
  b[0] = static_cast<byte>(w >> 8);
  b[1] = static_cast<byte>(w);
}

}  // extern "C"

// Firmware functions looked up by their C++ symbol names.
void Appl_EnterNormal(unsigned char showInfo) {
  // showInfo goes through std::to_string, so the log shows its number, not a character.
  noteCall("Appl_EnterNormal " + std::to_string(showInfo));
}
