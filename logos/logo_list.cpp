/*
 * Keeps the channel list "Logos.lil" in step with the receiver. LogoManager_UpdateLIL walks the TV
 * services and then the radio services, builds each one's channel ID and logo name, and appends
 * the IDs the list lacks under a dated comment. logoListMergeAdditions reads an addition file
 * whole, sets each line that logoListParseLine accepts into the list through the INI module, and
 * saves the list. Both work in the logo folder under a SavedCurrentDir and wrap their INI use in
 * INISaveState and INIRestoreState, so the caller's directory and open INI file come back
 * afterwards.
 */
#include "logos/logo_list.h"

#include <fcntl.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "core/logging.h"
#include "logos/logo_manager.h"
#include "platform/syslib.h"
#include "platform/tap_api.h"
#include "support/dirstack.h"
#include "support/firmware_dat.h"
#include "support/flash_tables.h"
#include "support/ini.h"

namespace {

// Addition files larger than this are no lists of channels.
constexpr std::int64_t kMaxAdditionFile = std::int64_t{4} * 1024 * 1024;
// Room for a logo name in an entry and for a parsed value, terminator included; longer values are
// cut by snprintf or by logoListParseLine.
constexpr std::size_t kLogoValueSize = 256;

// One service waiting to be appended: its channel ID and its logo name, with "r_" in front for a
// radio service.
struct NewEntry {
  std::uint64_t channelId;
  char name[kLogoValueSize];
};

// Lower-cases ASCII only; bytes outside 'A'..'Z', including those above 0x7F, pass unchanged.
char lowered(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// The satellite position of a service as the list counts it.
word satellitePosition(const TYPE_TapChInfo& info) {
  // Only system types 1 and 5 take the position from the satellite tables; any other type, and a
  // satellite index the tables do not know, counts as position 0.
  const dword type = GetSystemType();
  if (type != 1 && type != 5) return 0;
  SatInfo sat;
  return FlashSatTablesGetInfo(info.satIdx, &sat) ? sat.position : 0;
}

bool writeAll(int fd, const char* text) {
  const std::size_t length = std::strlen(text);
  return sys().write(fd, text, length) == static_cast<std::int64_t>(length);
}

}  // namespace

int logoListParseLine(const char* line, std::size_t length, char* key, char* value,
                      std::size_t valueSize) {
  // The shortest accepted line has 19 characters ("0x", 16 digits and "="), which gives an empty
  // value; a valueSize of 0 would leave no room for the terminator.
  if (line == nullptr || length < 19 || valueSize == 0) return 0;
  if (line[0] != '0' || lowered(line[1]) != 'x' || line[18] != '=') return 0;
  // Keys are channel IDs: anything but 16 hex digits could never match one.
  for (int i = 0; i < 16; i++) {
    const char c = lowered(line[2 + i]);
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return 0;
    key[i] = c;
  }
  key[16] = '\0';
  std::size_t out = 0;
  // The value ends at CR, LF, NUL or `length`; characters past valueSize - 1 are scanned but
  // dropped. E.g. "0x00C00001044D6D66=Das Erste\r" gives key "00c00001044d6d66" and value "das
  // erste".
  for (std::size_t i = 19; i < length && line[i] != '\r' && line[i] != '\n' && line[i] != '\0';
       i++) {
    if (out + 1 < valueSize) value[out++] = lowered(line[i]);
  }
  value[out] = '\0';
  return 1;
}

void LogoManager_UpdateLIL() {
  const SavedCurrentDir saved;
  if (!HDD_ChangeDir(kLogoFolder)) return;
  int tv = 0, radio = 0;
  TAP_Channel_GetTotalNum(&tv, &radio);
  if (tv < 0) tv = 0;
  if (radio < 0) radio = 0;
  const int total = tv + radio;
  if (total == 0) return;
  // One slot per service is enough, because each service adds at most one entry.
  auto* entries =
      static_cast<NewEntry*>(TAP_MemAlloc(static_cast<dword>(total) * sizeof(NewEntry)));
  if (entries == nullptr) return;
  int added = 0;
  INIState previous;
  INISaveState(&previous);
  // A list that is there but cannot be read would look empty, and every
  // channel would be appended to it once more: nothing is added then.
  const int place = INIOpenFile(kLogoListName, "Logos");
  if (place == kINIPlaceFailed)
    LogEntryQZLibPrintf(0, "LogoManager: cannot read %s.", kLogoListName);
  for (int n = 0; n < total && place != kINIPlaceFailed; n++) {
    const int type = n < tv ? 0 : 1;
    TYPE_TapChInfo info;
    std::memset(&info, 0, sizeof info);
    // Radio services are numbered from 0 again, hence n - tv for them.
    if (!TAP_Channel_GetInfo(type, type == 0 ? n : n - tv, &info)) continue;
    char name[sizeof info.chName + 1];
    std::memcpy(name, info.chName, sizeof info.chName);
    name[sizeof info.chName] = '\0';
    // E.g. position 192, network 1, transport stream 1101 and service 28006 give
    // 0x00c00001044d6d66, which is also the key written for that service.
    const std::uint64_t id = LogoManager_CalculateChannelID(satellitePosition(info), info.orgNetId,
                                                            info.tsId, info.svcId);
    char key[20];
    std::snprintf(key, sizeof key, "%16.16" PRIx64, id);
    // Channels already in the list keep their line, so running this again adds only services that
    // are new.
    if (INIKeyExists(key)) continue;
    bool listed = false;  // a channel twice among the services
    for (int i = 0; i < added && !listed; i++) listed = entries[i].channelId == id;
    if (listed) continue;
    entries[added].channelId = id;
    std::snprintf(entries[added].name, kLogoValueSize, "%s%s", type == 1 ? "r_" : "",
                  LogoManager_ChannelNameToLogoName(name));
    added++;
  }
  INICloseFile();
  INIRestoreState(&previous);
  if (added > 0) {
    char path[160];
    logoLinuxPath(path, sizeof path, kLogoListName);
    const int fd = sys().open(path, O_WRONLY | O_APPEND | O_CREAT, 0666);
    if (fd < 0) {
      logoReport(-1, 3);
      LogEntryQZLibPrintf(0, "LogoManager: cannot open %s.", kLogoListName);
    } else {
      word year = 0, mjd = 0;
      byte month = 0, day = 0, weekDay = 0, hour = 0, minute = 0, second = 0;
      TAP_GetTime(&mjd, &hour, &minute, &second);
      TAP_ExtractMjd(mjd, &year, &month, &day, &weekDay);
      char line[kLogoValueSize + 40];
      std::snprintf(line, sizeof line, "\r\n\r\n# Added %4.4d-%2.2d-%2.2d\r\n", year, month, day);
      bool ok = writeAll(fd, line);
      for (int i = 0; i < added && ok; i++) {
        std::snprintf(line, sizeof line, "%16.16" PRIx64 "=%s\r\n", entries[i].channelId,
                      entries[i].name);
        ok = writeAll(fd, line);
      }
      sys().close(fd);
      if (ok)
        logoReport(5, added);
      else
        LogEntryQZLibPrintf(0, "LogoManager: cannot write %s.", kLogoListName);
    }
  }
  TAP_MemFree(entries);
}

int logoListMergeAdditions(const char* fileName) {
  const SavedCurrentDir keep;
  if (!HDD_ChangeDir(kLogoFolder)) return 0;
  char path[kLogoValueSize + 64];
  logoLinuxPath(path, sizeof path, fileName);
  const int fd = sys().open(path, O_RDONLY, 0);
  if (fd < 0) return 0;
  EvlStat st{};
  char* text = nullptr;
  bool read = false;
  // The size limit keeps size + 1 inside a dword and bounds the buffer. A single read must deliver
  // the whole file; otherwise the file counts as unreadable.
  if (sys().fstat(fd, &st) == 0 && st.size >= 0 && st.size <= kMaxAdditionFile) {
    text = static_cast<char*>(TAP_MemAlloc(static_cast<dword>(st.size) + 1));
    read = text != nullptr && sys().read(fd, text, static_cast<std::uint64_t>(st.size)) == st.size;
  }
  sys().close(fd);
  if (!read) {
    if (text != nullptr) TAP_MemFree(text);
    LogEntryQZLibPrintf(0, "LogoManager: the additions '%s' cannot be read.", fileName);
    return 0;
  }
  const std::size_t size = static_cast<std::size_t>(st.size);
  text[size] = '\0';
  INIState previous;
  INISaveState(&previous);
  int saved = 0;
  // When the list cannot be opened, nothing is set and 0 is returned.
  if (INIOpenFile(kLogoListName, "Logos") != 0) {
    for (std::size_t at = 0; at < size;) {
      std::size_t end = at;
      while (end < size && text[end] != '\n') end++;
      char key[17];
      char value[kLogoValueSize];
      if (logoListParseLine(text + at, end - at, key, value, sizeof value))
        INISetString(key, value);
      at = end + 1;
    }
    saved = INISaveFile(kLogoListName, kINIPlaceCurrentDir, "Logos");
  }
  INICloseFile();
  INIRestoreState(&previous);
  TAP_MemFree(text);
  return saved;
}
