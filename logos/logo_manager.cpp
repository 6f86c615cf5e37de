#include "logos/logo_manager.h"

#include <errno.h>
#include <fcntl.h>

#include <cstdio>
#include <cstring>

#include "core/logging.h"
#include "logos/logo_list.h"
#include "logos/logo_pack.h"
#include "platform/syslib.h"
#include "platform/tap_api.h"
#include "support/dirstack.h"

namespace {

int cacheExists() {
  char path[160];
  logoLinuxPath(path, sizeof path, kLogoCacheName);
  EvlStat st{};
  return sys().stat(path, &st) == 0 ? 1 : 0;
}

void makeFolders() {
  TAP_Hdd_ChangeDir("/ProgramFiles");
  if (!TAP_Hdd_Exist("Settings")) TAP_Hdd_Create("Settings", ATTR_FOLDER_CREATE);
  TAP_Hdd_ChangeDir("Settings");
  if (!TAP_Hdd_Exist("Logos")) TAP_Hdd_Create("Logos", ATTR_FOLDER_CREATE);
  HDD_ChangeDir(kLogoFolder);
}

void deleteCache(const char* why) {
  LogEntryQZLibPrintf(0, "LogoManager: %s is damaged (%s), rebuilding it.", kLogoCacheName, why);
  logoReport(-1, 1);
  char path[160];
  logoLinuxPath(path, sizeof path, kLogoCacheName);
  sys().unlink(path);
}

bool readExactly(int fd, void* buffer, dword size) {
  byte* at = static_cast<byte*>(buffer);
  while (size > 0) {
    const std::int64_t got = sys().read(fd, at, size);
    if (got <= 0) return false;
    at += got;
    size -= static_cast<dword>(got);
  }
  return true;
}

// Reads the index; kLogoCacheOk, a fault (the cache is then to be rebuilt),
// or -1 when the cache cannot be opened or memory is short.
int readIndex() {
  char path[160];
  logoLinuxPath(path, sizeof path, kLogoCacheName);
  const int fd = sys().open(path, O_RDONLY, 0);
  if (fd < 0) {
    if (errno != ENOENT) LogEntryQZLibPrintf(0, "LogoManager: cannot open %s.", kLogoCacheName);
    return -1;
  }
  EvlStat st{};
  byte header[kLogoCacheHeaderSize];
  dword count = 0;
  int fault = kLogoCacheShort;
  if (sys().fstat(fd, &st) == 0 && st.size >= static_cast<std::int64_t>(kLogoCacheHeaderSize) &&
      readExactly(fd, header, sizeof header))
    fault = logoCacheCheckHeader(header, st.size, &count);
  if (fault != kLogoCacheOk) {
    sys().close(fd);
    return fault;
  }
  LogoCacheRecord* records = nullptr;
  if (count > 0) {
    records = static_cast<LogoCacheRecord*>(TAP_MemAlloc(count * sizeof(LogoCacheRecord)));
    if (records == nullptr) {
      sys().close(fd);
      logoReport(-1, 0);
      LogEntryQZLibPrintf(0, "LogoManager: no memory for the index of %lu logos.",
                          static_cast<unsigned long>(count));
      return -1;
    }
    if (!readExactly(fd, records, count * sizeof(LogoCacheRecord))) fault = kLogoCacheShort;
    for (dword i = 0; i < count && fault == kLogoCacheOk; i++) {
      records[i].graphic = 0;
      fault = logoCacheCheckRecord(records[i], count, st.size);
    }
  }
  sys().close(fd);
  if (fault != kLogoCacheOk) {
    if (records != nullptr) TAP_MemFree(records);
    return fault;
  }
  LogoManager_LogoData = records;
  LogoManager_NrLogos = static_cast<int>(count);
  LogoManager_LUTInitialized = 1;
  logoReport(0, static_cast<int>(count));
  return kLogoCacheOk;
}

// Loads the index, rebuilding the cache first when it is missing, and once
// more when what was there is damaged.
void loadIndex() {
  for (int attempt = 0; attempt < 2; attempt++) {
    if (!cacheExists() && !logoCacheRebuild()) return;
    const int result = readIndex();
    if (result == kLogoCacheOk || result < 0) return;
    deleteCache(logoCacheFaultText(result));
  }
}

bool endsWithAdd(const char* name) {
  const std::size_t length = std::strlen(name);
  return length >= 3 && std::strcmp(name + length - 3, "add") == 0;
}

// Merges every addition file of the logo folder (the current directory) into
// the list; each merged file is deleted and the cache with it. A file whose
// merge fails is kept for the next time.
void mergeAdditionFiles() {
  constexpr int kMaxFiles = 16;
  char names[kMaxFiles][sizeof(TYPE_FolderEntry::name)];
  int found = 0;
  TYPE_FolderEntry entry;
  const dword count = TAP_Hdd_FindFirst(&entry, "add");
  for (dword i = 0; i < count && found < kMaxFiles; i++) {
    entry.name[sizeof entry.name - 1] = '\0';
    if (entry.attr == ATTR_NORMAL && endsWithAdd(entry.name))
      std::memcpy(names[found++], entry.name, sizeof entry.name);
    if (i + 1 < count) TAP_Hdd_FindNext(&entry);
  }
  for (int i = 0; i < found; i++) {
    logoReport(1, 0);
    if (!logoListMergeAdditions(names[i])) {
      LogEntryQZLibPrintf(0, "LogoManager: '%s' not merged into %s, kept.", names[i],
                          kLogoListName);
      continue;
    }
    TAP_Hdd_Delete(names[i]);
    if (TAP_Hdd_Exist(kLogoCacheName)) TAP_Hdd_Delete(kLogoCacheName);
  }
}

// Unpacks a logo pack found in the logo folder. The pack is deleted once it
// was read whole; a damaged one is kept for the user to look at. The cache
// goes either way, so that what was unpacked shows.
void unpackLogoPack() {
  if (!TAP_Hdd_Exist(kLogoPackName)) return;
  logoReport(1, 0);
  char pack[160];
  logoLinuxPath(pack, sizeof pack, kLogoPackName);
  if (logoPackUnpack(pack, kLogoFolderLinux)) {
    sys().unlink(pack);
    LogEntryQZLibPrintf(0, "LogoManager: %s unpacked.", kLogoPackName);
  } else {
    LogEntryQZLibPrintf(0, "LogoManager: %s not unpacked completely, kept.", kLogoPackName);
  }
  char cache[160];
  logoLinuxPath(cache, sizeof cache, kLogoCacheName);
  sys().unlink(cache);
}

}  // namespace

void logoReport(int code, int value) {
  if (LogoManager_CB != nullptr) LogoManager_CB(code, value);
}

void logoLinuxPath(char* destination, dword size, const char* name) {
  std::snprintf(destination, size, "%s/%s", kLogoFolderLinux, name);
}

void LogoManager_Initialize(LogoManagerCallback callback) {
  LogoManager_CB = callback;
  SavedCurrentDir saved;
  makeFolders();
  if (LogoManager_LUTInitialized && cacheExists()) return;
  logoMoveExternalUpdates();
  unpackLogoPack();
  if (!TAP_Hdd_Exist(kLogoListName)) LogoManager_UpdateLIL();
  mergeAdditionFiles();
  // The cache went away under a loaded index: forget it and load anew.
  LogoManager_Cleanup();
  loadIndex();
}

void LogoManager_Cleanup() {
  for (int i = 0; i < LogoManager_NrLogos && LogoManager_LogoData != nullptr; i++) {
    if (LogoManager_LogoData[i].graphic != 0)
      TAP_MemFree(wordToPtr(LogoManager_LogoData[i].graphic));
  }
  if (LogoManager_LogoData != nullptr) TAP_MemFree(LogoManager_LogoData);
  LogoManager_LogoData = nullptr;
  LogoManager_NrLogos = 0;
  LogoManager_LUTInitialized = 0;
}
