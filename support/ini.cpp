#include "support/ini.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/syslib.h"
#include "platform/tap_api.h"
#include "support/dirstack.h"
#include "support/paths.h"
#include "support/support_state.h"

char* INIBuffer = nullptr;
dword BufferSize = 0;
char* INICommentBuffer = nullptr;

namespace {

constexpr dword kEmptyBufferSize = 512;
constexpr dword kOpenGranule = 512;
constexpr dword kGrowGranule = 1024;
constexpr std::uint64_t kMaxBufferSize = 0xFFFFFFFFu;

constexpr const char kUtf8Mark[3] = {'\xEF', '\xBB', '\xBF'};

constexpr const char kProgramFiles[] = "/ProgramFiles";
constexpr const char kSettings[] = "/ProgramFiles/Settings";

char foldCase(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isLineEnd(char c) {
  return c == '\r' || c == '\n';
}

// The part of a key the engine uses: at most kINIMaxKeyLength characters.
std::size_t keyLength(const char* key) {
  return strnlen(key, kINIMaxKeyLength);
}

// Whether `text` starts with the first `length` characters of `key` and "=",
// ignoring case.
bool matchesKey(const char* text, const char* key, std::size_t length) {
  for (std::size_t i = 0; i < length; i++)
    if (text[i] == '\0' || foldCase(text[i]) != foldCase(key[i])) return false;
  return text[length] == '=';
}

// Whether `p` starts a line of the text, blanks before it aside. A key counts
// only there: a "#" or ";" before it comments it out, and a key's name inside
// another key's name or value is not the key.
bool startsLine(const char* p) {
  while (p > INIBuffer && (p[-1] == ' ' || p[-1] == '\t')) p--;
  return p == INIBuffer || isLineEnd(p[-1]);
}

// The first occurrence of key "=" at the start of a line; null when there is
// none (or no text is open).
char* findKey(const char* key, std::size_t length) {
  if (INIBuffer == nullptr || key == nullptr || length == 0) return nullptr;
  for (char* p = INIBuffer; *p != '\0'; p++)
    if (matchesKey(p, key, length) && startsLine(p)) return p;
  return nullptr;
}

// Length of the value that starts at `value`: up to the line end, at most `limit`.
std::size_t valueLength(const char* value, std::size_t limit) {
  std::size_t n = 0;
  while (n < limit && value[n] != '\0' && !isLineEnd(value[n])) n++;
  return n;
}

// The value of `key`, or null; its length (at most `limit`) goes to `length`.
const char* findValue(const char* key, std::size_t limit, std::size_t* length) {
  if (key == nullptr) return nullptr;
  const std::size_t keyLen = keyLength(key);
  const char* at = findKey(key, keyLen);
  if (at == nullptr) return nullptr;
  const char* value = at + keyLen + 1;
  *length = valueLength(value, limit);
  return value;
}

// The size a buffer of BufferSize bytes may grow to in one step; 0 when none.
std::uint64_t grownSize() {
  const std::uint64_t size =
      (static_cast<std::uint64_t>(BufferSize) / kGrowGranule + 1) * kGrowGranule;
  return size > kMaxBufferSize ? 0 : size;
}

// A zeroed block of `size` bytes, or null.
char* allocText(std::uint64_t size) {
  if (size == 0 || size > kMaxBufferSize) return nullptr;
  auto* text = static_cast<char*>(TAP_MemAlloc(static_cast<dword>(size)));
  if (text != nullptr) TAP_MemSet(text, 0, static_cast<dword>(size));
  return text;
}

// Replaces the open text by `text` of `size` bytes.
void adoptText(char* text, std::uint64_t size) {
  if (INIBuffer != nullptr) TAP_MemFree(INIBuffer);
  INIBuffer = text;
  BufferSize = static_cast<dword>(size);
}

bool fileHere(const char* fileName) {
  return TAP_Hdd_Exist(fileName) != 0;
}

// "/ProgramFiles/Settings/" + appName into `path`; false when it does not fit.
bool appFolder(const char* appName, char* path, std::size_t size) {
  const int n = std::snprintf(path, size, "%s/%s", kSettings, appName);
  return n > 0 && static_cast<std::size_t>(n) < size;
}

// Changes into the folder `name` of the current directory (whose full path is
// `path`), creating it when it is missing.
bool enterCreating(const char* name, const char* path) {
  if (!fileHere(name)) TAP_Hdd_Create(name, ATTR_FOLDER_CREATE);
  return HDD_ChangeDir(path) == 1;
}

// The buffer for a text of `length` bytes: two spare granules beyond it.
std::uint64_t openSize(dword length) {
  return (static_cast<std::uint64_t>(length) / kOpenGranule + 2) * kOpenGranule;
}

// Makes `text` (a zeroed buffer of `size` bytes holding the `length` bytes of
// a file) the open text.
void adoptFileText(char* text, dword length, std::uint64_t size) {
  // A byte-order mark that PC editors put in front of UTF-8 text is not part
  // of the first line.
  if (length >= sizeof kUtf8Mark && std::memcmp(text, kUtf8Mark, sizeof kUtf8Mark) == 0)
    std::memmove(text, text + sizeof kUtf8Mark, length - sizeof kUtf8Mark + 1);
  // The text ends at its first NUL; it always ends with a line end, for which
  // the two spare granules leave room.
  const std::size_t used = std::strlen(text);
  if (used == 0 || !isLineEnd(text[used - 1])) std::memcpy(text + used, "\r\n", 3);
  adoptText(text, size);
}

// Reads the open file `file` into a fresh buffer; 0 on failure.
int readWholeFile(TYPE_File* file, int location) {
  const dword length = TAP_Hdd_Flen(file);
  const std::uint64_t size = openSize(length);
  char* text = allocText(size);
  if (text == nullptr) return 0;
  if (length > 0 && TAP_Hdd_Fread(text, 1, length, file) != length) {
    TAP_MemFree(text);
    return 0;
  }
  adoptFileText(text, length, size);
  return location;
}

// The Linux path of `name` in the firmware's current directory; false when
// the directory cannot be read or the path does not fit.
bool linuxPathHere(const char* name, char* path, std::size_t size) {
  char dir[kDirEntrySize];
  if (HDD_TAP_GetCurrentDir(dir) != 0 || dir[0] != '/') return false;
  std::size_t dirLength = std::strlen(dir);
  while (dirLength > 0 && dir[dirLength - 1] == '/') dirLength--;
  const int n =
      std::snprintf(path, size, "%s%.*s/%s", kMountPoint, static_cast<int>(dirLength), dir, name);
  return n > 0 && static_cast<std::size_t>(n) < size;
}

// Writes the open text as `fileName` of the current directory: into a new
// file beside it first, which then takes the name in one step, so that a
// power cut leaves the old file or the new one, never none. 1 when every byte
// was written and the new file has the name.
int replaceFile(const char* fileName) {
  char newName[kPathSize];
  const int n = std::snprintf(newName, sizeof newName, "%s%s", fileName, kINISaveSuffix);
  char from[kPathSize], to[kPathSize];
  if (n <= 0 || static_cast<std::size_t>(n) >= sizeof newName ||
      !linuxPathHere(newName, from, sizeof from) || !linuxPathHere(fileName, to, sizeof to))
    return 0;
  TYPE_File* file = TAP_Hdd_Create(newName, ATTR_NORMAL);
  if (file == nullptr) return 0;
  const auto length = static_cast<dword>(std::strlen(INIBuffer));
  const dword written = length > 0 ? TAP_Hdd_Fwrite(INIBuffer, 1, length, file) : 0;
  TAP_Hdd_Fclose(file);
  if (written == length && sys().rename(from, to) == 0) return 1;
  TAP_Hdd_Delete(newName);
  return 0;
}

}  // namespace

int INIOpenFile(const char* fileName, const char* appName) {
  INICloseFile();
  if (fileName == nullptr || fileName[0] == '\0') return 0;

  const SavedCurrentDir saved;
  int location = kINIPlaceFailed;
  char folder[kPathSize] = "";
  if (fileHere(fileName)) {
    location = kINIPlaceCurrentDir;
  } else if (HDD_ChangeDir(kProgramFiles) == 1) {
    if (fileHere(fileName)) {
      location = kINIPlaceProgramFiles;
      std::snprintf(folder, sizeof folder, "%s", kProgramFiles);
    }
    if (HDD_ChangeDir(kSettings) == 1) {
      if (fileHere(fileName)) {
        location = kINIPlaceSettings;
        std::snprintf(folder, sizeof folder, "%s", kSettings);
      }
      char path[kPathSize];
      if (appName != nullptr && appName[0] != '\0' && appName[0] != '/' &&
          appFolder(appName, path, sizeof path) && HDD_ChangeDir(path) == 1 && fileHere(fileName)) {
        location = kINIPlaceAppFolder;
        std::snprintf(folder, sizeof folder, "%s", path);
      }
    }
  }

  int result = 0;
  if (location == kINIPlaceFailed) {
    char* text = allocText(kEmptyBufferSize);
    if (text != nullptr) {
      adoptText(text, kEmptyBufferSize);
      result = kINIPlaceNew;
    }
  } else if (folder[0] == '\0' || HDD_ChangeDir(folder) == 1) {
    if (TYPE_File* file = TAP_Hdd_Fopen(fileName)) {
      result = readWholeFile(file, location);
      TAP_Hdd_Fclose(file);
    }
  }
  return result;
}

int INIOpenText(const char* bytes, dword length) {
  INICloseFile();
  if (bytes == nullptr && length != 0) return 0;
  const std::uint64_t size = openSize(length);
  char* text = allocText(size);
  if (text == nullptr) return 0;
  if (length > 0) std::memcpy(text, bytes, length);
  adoptFileText(text, length, size);
  return 1;
}

int INIGetInt(const char* key, int defaultValue, int minValue, int maxValue) {
  std::size_t length = 0;
  const char* value = findValue(key, kINIMaxIntLength, &length);
  if (value == nullptr || length == 0) return defaultValue;
  std::size_t i = value[0] == '-' ? 1 : 0;
  if (i == length) return defaultValue;
  std::int64_t number = 0;  // at most 11 characters: no overflow
  for (; i < length; i++) {
    if (value[i] < '0' || value[i] > '9') return defaultValue;
    number = number * 10 + (value[i] - '0');
  }
  if (value[0] == '-') number = -number;
  if (number < minValue) return minValue;
  if (number > maxValue) return maxValue;
  return static_cast<int>(number);
}

int INIGetString(const char* key, char* destination, const char* defaultValue, dword maxLength) {
  if (key == nullptr || destination == nullptr || defaultValue == nullptr || maxLength == 0)
    return 0;
  std::size_t length = 0;
  const char* value = findValue(key, maxLength, &length);
  if (value == nullptr || length == 0) {
    value = defaultValue;
    length = strnlen(defaultValue, maxLength - 1);
  }
  std::memmove(destination, value, length);
  destination[length] = '\0';
  return 1;
}

int INISetInt(const char* key, int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  return INISetString(key, text);
}

int INISetString(const char* key, const char* value) {
  if (INIBuffer == nullptr || key == nullptr || value == nullptr) return 0;
  const std::size_t keyLen = keyLength(key);
  if (keyLen == 0) return 0;
  const std::uint64_t valueLen = std::strlen(value);
  const std::uint64_t textLen = std::strlen(INIBuffer);
  char* at = findKey(key, keyLen);

  if (at != nullptr) {
    const std::size_t before = static_cast<std::size_t>(at - INIBuffer);
    const char* oldValue = at + keyLen + 1;
    const char* rest = oldValue + valueLength(oldValue, SIZE_MAX);
    const std::uint64_t restLen = textLen - static_cast<std::uint64_t>(rest - INIBuffer);
    const std::uint64_t newLen = before + keyLen + 1 + valueLen + restLen;
    std::uint64_t size = BufferSize;
    if (newLen + 1 > size) size = grownSize();
    if (newLen + 1 > size) return 0;
    char* text = allocText(size);
    if (text == nullptr) return 0;
    char* out = text;
    std::memcpy(out, INIBuffer, before);
    out += before;
    std::memcpy(out, key, keyLen);
    out += keyLen;
    *out++ = '=';
    // NOLINTNEXTLINE(bugprone-not-null-terminated-result): the text goes on after the value
    std::memcpy(out, value, valueLen);
    out += valueLen;
    std::memcpy(out, rest, restLen + 1);
    adoptText(text, size);
    return 1;
  }

  const std::uint64_t needed = textLen + keyLen + 1 + valueLen + 3;
  if (needed > BufferSize) {
    const std::uint64_t size = grownSize();
    if (needed > size) return 0;
    char* text = allocText(size);
    if (text == nullptr) return 0;
    std::memcpy(text, INIBuffer, textLen + 1);
    adoptText(text, size);
  }
  char* out = INIBuffer + textLen;
  std::memcpy(out, key, keyLen);
  out += keyLen;
  *out++ = '=';
  // NOLINTNEXTLINE(bugprone-not-null-terminated-result): the text goes on after the value
  std::memcpy(out, value, valueLen);
  out += valueLen;
  std::memcpy(out, "\r\n", 3);
  return 1;
}

int INIKeyExists(const char* key) {
  if (key == nullptr) return 0;
  return findKey(key, keyLength(key)) != nullptr ? 1 : 0;
}

int INISaveFile(const char* fileName, int location, const char* appName) {
  if (INIBuffer == nullptr || fileName == nullptr || fileName[0] == '\0') return 0;
  if (location < kINIPlaceFailed || location > kINIPlaceProgramFiles) return 0;
  if (location < kINIPlaceCurrentDir) location = kINIPlaceProgramFiles;
  char appPath[kPathSize] = "";
  if (location == kINIPlaceAppFolder &&
      (appName == nullptr || appName[0] == '\0' || appName[0] == '/' ||
       !appFolder(appName, appPath, sizeof appPath)))
    return 0;

  const SavedCurrentDir saved;
  bool entered = true;
  if (location >= kINIPlaceAppFolder) {
    entered = HDD_ChangeDir(kProgramFiles) == 1;
    if (entered && location <= kINIPlaceSettings) entered = enterCreating("Settings", kSettings);
    if (entered && location == kINIPlaceAppFolder) entered = enterCreating(appName, appPath);
  }
  return entered ? replaceFile(fileName) : 0;
}

void INICloseFile() {
  if (INIBuffer != nullptr) TAP_MemFree(INIBuffer);
  if (INICommentBuffer != nullptr) TAP_MemFree(INICommentBuffer);
  INIBuffer = nullptr;
  INICommentBuffer = nullptr;
  BufferSize = 0;
}

void INISaveState(INIState* saved) {
  if (saved == nullptr) return;
  saved->buffer = INIBuffer;
  saved->bufferSize = BufferSize;
  saved->commentBuffer = INICommentBuffer;
  resetINI();
}

void INIRestoreState(const INIState* saved) {
  INICloseFile();
  if (saved == nullptr) return;
  INIBuffer = saved->buffer;
  BufferSize = saved->bufferSize;
  INICommentBuffer = saved->commentBuffer;
}

void resetINI() {
  INIBuffer = nullptr;
  BufferSize = 0;
  INICommentBuffer = nullptr;
}
