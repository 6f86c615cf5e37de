#include "config/lang_file.h"

#include <cstdio>
#include <cstring>

#include "config/language.h"
#include "core/logging.h"
#include "platform/tap_api.h"
#include "support/dirstack.h"

char* LangStrings = nullptr;
dword* LangStringPtr = nullptr;
int LangNrStrings = 0;

namespace {

// Turns each backslash followed by "r" or "n" into CR or LF; the new length.
std::size_t convertLineBreaks(char* text) {
  std::size_t out = 0;
  for (std::size_t in = 0; text[in] != '\0'; in++) {
    if (text[in] == '\\' && (text[in + 1] == 'r' || text[in + 1] == 'n')) {
      text[out++] = text[in + 1] == 'r' ? '\r' : '\n';
      in++;
    } else {
      text[out++] = text[in];
    }
  }
  text[out] = '\0';
  return out;
}

// Reads string `number` into `value` (kLangMaxStringLength + 1 bytes): the
// key of `code`, or when that is empty the key of `fallback` (when not null).
std::size_t readString(const char* code, const char* fallback, int number, char* value) {
  char key[32];
  std::snprintf(key, sizeof key, "%s_%3.3d", code, number);
  INIGetString(key, value, "", kLangMaxStringLength);
  if (value[0] == '\0' && fallback != nullptr) {
    std::snprintf(key, sizeof key, "%s_%3.3d", fallback, number);
    INIGetString(key, value, "", kLangMaxStringLength);
  }
  return convertLineBreaks(value);
}

}  // namespace

const char* osdLanguageCode() {
  const int language = TAP_GetSystemVar(1);
  const char* code = iso639_1(language);
  if (code == nullptr) LogPrintf(2, "OSD language code %d unknown.", language);
  return code;
}

LangFileScope::LangFileScope(const char* folder, const char* fileName, const char* appName)
    : place(0), saved_{} {
  INISaveState(&saved_);
  // Only with the directory on the stack is the folder entered (as before the
  // guard could keep it itself).
  if (folder != nullptr && dir_.pushed) HDD_ChangeDir(folder);
  place = INIOpenFile(fileName, appName);
}

LangFileScope::~LangFileScope() {
  INIRestoreState(&saved_);
}

int LangReadStrings(int count, const char* code, const char* fallback) {
  if (count < 1 || count > kLangMaxStrings || code == nullptr) return 0;
  const dword tableSize = static_cast<dword>(count) * sizeof(dword);
  auto* offsets = static_cast<dword*>(TAP_MemAlloc_Chk("LangLoadStrings", tableSize));
  if (offsets == nullptr) return 0;
  TAP_MemSet(offsets, 0, tableSize);

  char value[kLangMaxStringLength + 1];
  dword total = 0;
  for (int i = 0; i < count; i++) {
    offsets[i] = total;
    total += static_cast<dword>(readString(code, fallback, i, value)) + 1;
  }
  auto* pool = static_cast<char*>(TAP_MemAlloc_Chk("LangLoadStrings", total));
  if (pool == nullptr) {
    TAP_MemFree(offsets);
    return 0;
  }
  TAP_MemSet(pool, 0, total);
  for (int i = 0; i < count; i++) {
    // The file has not changed since the first pass, but a string never takes
    // more than the room that pass gave it.
    const dword room = (i + 1 < count ? offsets[i + 1] : total) - offsets[i] - 1;
    const std::size_t length = readString(code, fallback, i, value);
    std::memcpy(pool + offsets[i], value, length < room ? length : room);
  }
  LangStrings = pool;
  LangStringPtr = offsets;
  LangNrStrings = count;
  return 1;
}

int LangLoadStrings(const char* fileName, int count, int fallbackLanguage, const char* appName) {
  LangUnloadStrings();
  if (fileName == nullptr || count < 1 || count > kLangMaxStrings) return 0;
  const char* code = iso639_1(TAP_GetSystemVar(1));
  if (code == nullptr || fallbackLanguage >= kLangCodeCount) return 0;
  const char* fallback = fallbackLanguage >= 0 ? iso639_1(fallbackLanguage) : nullptr;

  LangFileScope file(nullptr, fileName, appName);
  if (!file.found()) return 0;
  return LangReadStrings(count, code, fallback) ? file.place : 0;
}

const char* LangGetString(int number) {
  if (LangStrings == nullptr || LangStringPtr == nullptr || number < 0 || number >= LangNrStrings)
    return "";
  return LangStrings + LangStringPtr[number];
}

const char* LangGetStringDefault(int number, const char* defaultText) {
  const char* text = LangGetString(number);
  return text[0] == '\0' && defaultText != nullptr ? defaultText : text;
}

void LangUnloadStrings() {
  if (LangStrings != nullptr) TAP_MemFree(LangStrings);
  if (LangStringPtr != nullptr) TAP_MemFree(LangStringPtr);
  resetLangStrings();
}

void resetLangStrings() {
  LangStrings = nullptr;
  LangStringPtr = nullptr;
  LangNrStrings = 0;
}
