// Finding a logo in the index, by name or through the list "Logos.lil", and
// reading its graphic from "Logo.cache" on first use.
#include <fcntl.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "core/logging.h"
#include "logos/logo_manager.h"
#include "platform/syslib.h"
#include "platform/tap_api.h"
#include "support/dirstack.h"
#include "support/ini.h"

namespace {

constexpr char kListName[] = "Logos.lil";
constexpr dword kListValueLength = 119;

bool matches(const LogoCacheRecord& record, int style, int size, int aspect) {
  return record.style == static_cast<dword>(style) && record.size == static_cast<dword>(size) &&
         record.aspect == static_cast<dword>(aspect);
}

// The record's graphic, read from the cache when it is not in memory yet.
TYPE_GrData* loadGraphic(LogoCacheRecord& record) {
  if (record.graphic != 0) return wordToPtr<TYPE_GrData>(record.graphic);
  char path[160];
  logoLinuxPath(path, sizeof path, kLogoCacheName);
  byte* graphic = static_cast<byte*>(TAP_MemAlloc(record.length));
  if (graphic == nullptr) return nullptr;
  const int fd = sys().open(path, O_RDONLY, 0);
  if (fd < 0) LogEntryQZLibPrintf(0, "LogoManager: cannot open %s.", kLogoCacheName);
  bool ok = fd >= 0 && sys().lseek(fd, record.offset, SEEK_SET) == record.offset &&
            sys().read(fd, graphic, record.length) == static_cast<std::int64_t>(record.length);
  if (fd >= 0) sys().close(fd);
  if (ok && !logoCacheGraphicUsable(graphic, record.length)) {
    LogEntryQZLibPrintf(0, "LogoManager: the graphic of '%s' in %s is damaged.", record.name,
                        kLogoCacheName);
    ok = false;
  }
  if (!ok) {
    TAP_MemFree(graphic);
    return nullptr;
  }
  auto* header = reinterpret_cast<TYPE_GrData*>(graphic);
  header->data = ptrToWord(graphic + sizeof(TYPE_GrData));
  record.graphic = ptrToWord(graphic);
  return header;
}

// The logo name that "Logos.lil" gives the channel; empty when none.
void listedLogoName(std::uint64_t channelId, char* name) {
  name[0] = '\0';
  char path[160];
  logoLinuxPath(path, sizeof path, kListName);
  EvlStat st{};
  if (sys().stat(path, &st) != 0) return;
  char key[20];
  std::snprintf(key, sizeof key, "%16.16" PRIx64, channelId);
  INIState saved;
  INISaveState(&saved);
  // The list was there a moment ago: a list that cannot be read now is a
  // failure, not a list without the channel.
  if (INIOpenFile(kListName, "Logos") == kINIPlaceCurrentDir)
    INIGetString(key, name, "", kListValueLength);
  else
    LogEntryQZLibPrintf(0, "LogoManager: cannot read %s.", kListName);
  INICloseFile();
  INIRestoreState(&saved);
}

}  // namespace

TYPE_GrData* LogoManager_GetLogoByLogoName(const char* name, int style, int size, int aspect) {
  LogoManager_Initialize(LogoManager_CB);
  if (!LogoManager_LUTInitialized || name == nullptr) return nullptr;
  for (int i = 0; i < LogoManager_NrLogos; i++) {
    LogoCacheRecord& record = LogoManager_LogoData[i];
    if (matches(record, style, size, aspect) && std::strcmp(record.name, name) == 0)
      return loadGraphic(record);
  }
  return nullptr;
}

TYPE_GrData* LogoManager_GetLogoByChannelID(std::uint64_t channelId, int style, int size,
                                            int aspect) {
  LogoManager_Initialize(LogoManager_CB);
  if (!LogoManager_LUTInitialized) return nullptr;
  for (int i = 0; i < LogoManager_NrLogos && channelId != 0; i++) {
    LogoCacheRecord& record = LogoManager_LogoData[i];
    if (record.channelId == channelId && matches(record, style, size, aspect))
      return loadGraphic(record);
  }
  char name[kListValueLength + 1];
  {
    SavedCurrentDir saved;
    if (!HDD_ChangeDir(kLogoFolder)) return nullptr;
    listedLogoName(channelId, name);
  }
  return name[0] != '\0' ? LogoManager_GetLogoByLogoName(name, style, size, aspect) : nullptr;
}
