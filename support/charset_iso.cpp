// UTF-8 to ISO 8859-1, for the console and the screen fonts.
#include <cstdint>
#include <cstring>

#include "platform/tap_api.h"
#include "support/charset.h"
#include "support/support_log.h"

namespace {

// Only a text that is UTF-8 throughout is decoded; anything else is taken to
// be in a single-byte set already.
bool readsAsUTF8(const char* text) {
  bool single, utf8;
  GetStringEncoding(text, &single, &utf8);
  return utf8 && !single;
}

// Decodes the UTF-8 text `s` into `target`. `target` may be `s` itself: the
// write position never overtakes the read position.
void decodeToLatin1(const char* s, char* target, std::size_t targetSize) {
  std::size_t out = 0;
  while (*s != '\0') {
    int length;
    const dword codePoint = UTF8ToUTF32(s, &length);
    s += length;
    if (codePoint > 0xFF) {
      LogEntryQZLibPrintf(0, "StrToISO: character 0x%4.4x ignored", codePoint);
      continue;
    }
    if (out + 1 >= targetSize) break;
    target[out++] = static_cast<char>(codePoint);
  }
  target[out] = '\0';
}

}  // namespace

int StrToISO(const char* source, char* target, std::size_t targetSize) {
  if (target == nullptr || targetSize == 0) return 0;
  if (source == nullptr) {
    target[0] = '\0';
    return 0;
  }
  if (readsAsUTF8(source)) {
    decodeToLatin1(source, target, targetSize);
  } else if (target != source) {
    CopyWholeChars(target, targetSize, source, SIZE_MAX);
  }
  return 1;
}

int StrToISOAlloc(const char* source, char** result) {
  if (result == nullptr) return 0;
  *result = nullptr;
  if (source == nullptr) return 0;
  const std::size_t size = std::strlen(source) + 1;  // the result is never longer
  char* target = static_cast<char*>(TAP_MemAlloc(static_cast<dword>(size)));
  if (target == nullptr) return 0;
  StrToISO(source, target, size);
  *result = target;
  return 1;
}

int StrMkISO(char* text) {
  if (text == nullptr) return 0;
  if (readsAsUTF8(text)) decodeToLatin1(text, text, std::strlen(text) + 1);
  return 1;
}
