// Case folding, the file-name filter and the searches, over texts that may be
// UTF-8 or single-byte.
#include <cstring>

#include "support/charset.h"
#include "support/charset_tables.h"

namespace {

constexpr std::size_t kValidFileNameMax = 126;
char gValidFileName[512];

byte lowerByte(byte c) {
  if (c >= 'A' && c <= 'Z') return static_cast<byte>(c + ('a' - 'A'));
  for (std::size_t i = 0; i < AnsiUpper.size(); ++i) {
    if (AnsiUpper[i] == c) return AnsiLower[i];
  }
  return c;
}

// The small-letter pair of a two-byte capital, or null.
const UTF8Pair* lowerPair(const byte* s) {
  for (std::size_t i = 0; i < UTF8Upper.size(); ++i) {
    if (UTF8Upper[i][0] == s[0] && UTF8Upper[i][1] == s[1]) return &UTF8Lower[i];
  }
  return nullptr;
}

// The lower-cased bytes of the character at `s`, packed into one value (the
// lengths keep the values of different lengths apart); `*length` = its bytes.
dword foldedKey(const char* s, int* length) {
  const byte* b = reinterpret_cast<const byte*>(s);
  isUTF8Char(s, length);
  if (*length == 1) return lowerByte(b[0]);
  if (*length == 2) {
    if (const UTF8Pair* lower = lowerPair(b)) b = lower->data();
  }
  dword key = 0;
  for (int i = 0; i < *length; ++i) key = (key << 8) | b[i];
  return key;
}

}  // namespace

void LowerCase(char* text) {
  if (text == nullptr) return;
  for (char* s = text + (SkipCharTableBytes(text) - text); *s != '\0';) {
    int length;
    isUTF8Char(s, &length);
    auto* b = reinterpret_cast<byte*>(s);
    if (length == 1) {
      b[0] = lowerByte(b[0]);
    } else if (length == 2) {
      if (const UTF8Pair* lower = lowerPair(b)) std::memcpy(b, lower->data(), 2);
    }
    s += length;
  }
}

int isLegalChar(const char* character, int flags) {
  if (character == nullptr || *character == '\0') return 0;
  int length;
  const bool sequence = isUTF8Char(character, &length) != 0;
  const dword c = UTF8ToUTF32(character, nullptr);
  if ((flags & kLegalPrintableASCII) && (sequence || c < 0x20 || c > 0x7E)) return 0;
  if (flags & kLegalNoControl) {
    if (c < 0x20 && c != '\n') return 0;
    // As single bytes, 0x80, 0x8A, 0x91 and 0x92 stay (printable in Windows
    // code pages, 0x8A the DVB line break); in UTF-8 every C1 code is a control.
    const bool keptSingle = !sequence && (c == 0x80 || c == 0x8A || c == 0x91 || c == 0x92);
    if (c >= 0x7F && c <= 0x9F && !keptSingle) return 0;
  }
  if ((flags & kLegalNoLineFeed) && (c == '\n' || c == 0x8A)) return 0;
  if ((flags & kLegalNoPathChars) && !sequence && std::strchr("\"*/:<>?\\|", static_cast<int>(c))) {
    return 0;
  }
  return 1;
}

const char* ValidFileName(const char* text, int flags) {
  std::size_t out = 0;
  for (const char* s = text; s != nullptr && *s != '\0';) {
    int length;
    isUTF8Char(s, &length);
    if (isLegalChar(s, flags)) {
      if (out + length > kValidFileNameMax) break;
      std::memmove(gValidFileName + out, s, length);  // `text` may be this very buffer
      out += length;
    }
    s += length;
  }
  gValidFileName[out] = '\0';
  return gValidFileName;
}

char* MakeValidFileName(char* text, int flags) {
  if (text == nullptr) return text;
  const char* valid = ValidFileName(text, flags);
  std::memmove(text, valid, std::strlen(valid) + 1);  // never longer than `text`
  return text;
}

const char* stricstr(const char* haystack, const char* needle) {
  if (haystack == nullptr || needle == nullptr) return nullptr;
  const char* wanted = SkipCharTableBytes(needle);
  if (*wanted == '\0') return nullptr;
  for (const char* h = SkipCharTableBytes(haystack); *h != '\0';) {
    const char* a = h;
    const char* b = wanted;
    int lengthA, lengthB;
    while (*a != '\0' && *b != '\0' && foldedKey(a, &lengthA) == foldedKey(b, &lengthB)) {
      a += lengthA;
      b += lengthB;
    }
    if (*b == '\0') return h;
    isUTF8Char(h, &lengthA);
    h += lengthA;
  }
  return nullptr;
}

int StringEndsWith(const char* text, const char* suffix) {
  if (text == nullptr || suffix == nullptr || *text == '\0' || *suffix == '\0') return 0;
  const std::size_t textLength = std::strlen(text), suffixLength = std::strlen(suffix);
  if (suffixLength > textLength) return 0;
  return std::memcmp(text + textLength - suffixLength, suffix, suffixLength) == 0 ? 1 : 0;
}
