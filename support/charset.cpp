// DVB texts: the character-table selector, conversion to UTF-8, and counting
// and copying behind the selector.
#include "support/charset.h"

#include <cstdint>
#include <cstring>

#include "platform/firmware_symbols.h"
#include "platform/tap_api.h"
#include "support/charset_tables.h"
#include "support/support_log.h"
#include "support/support_state.h"

namespace {

struct Selector {
  std::size_t length;  // bytes before the text proper
  int table;           // as GetCharTable answers
};

int normalisedTable(int number) {
  const bool iso8859 = number >= 1 && number <= 16 && number != 12;
  return iso8859 ? number : 0;
}

Selector readSelector(const byte* t, byte defaultTable) {
  const int fallback = normalisedTable(defaultTable);
  const byte first = t[0];
  if (first == 0 || first >= 0x20) return {0, fallback};
  if (first <= 0x0B) return {1, normalisedTable(first + 4)};  // 0x08 would be part 12
  switch (first) {
    case 0x10:
      // 0x10 0x00 N; t[2] is readable by the selector's contract when t[1]
      // is 0, and as part of the text otherwise.
      if (t[2] == 0) return {2, fallback};
      return {3, normalisedTable(t[2])};
    case 0x15: return {1, kCharTableUTF8};
    case 0x1F: return {t[1] != 0 ? 2u : 1u, fallback};
    default: return {1, fallback};
  }
}

const byte* bytes(const char* text) {
  return reinterpret_cast<const byte*>(text);
}

// isUTFToppy's kept answer (-1: not asked yet).
int gUTFToppyAnswer = -1;

}  // namespace

const char* SkipCharTableBytes(const char* text) {
  if (text == nullptr) return nullptr;
  return text + readSelector(bytes(text), 0).length;
}

int GetCharTable(const char* text, byte defaultTable) {
  if (text == nullptr) return normalisedTable(defaultTable);
  return readSelector(bytes(text), defaultTable).table;
}

void GetStringEncoding(const char* text, bool* hasSingleHighBytes, bool* hasUTF8) {
  bool single = false, utf8 = false;
  for (const char* s = SkipCharTableBytes(text); s != nullptr && *s != '\0';) {
    int length;
    if (isUTF8Char(s, &length)) {
      utf8 = true;
    } else if (static_cast<byte>(*s) >= 0xA0) {
      single = true;
    }
    s += length;
  }
  if (hasSingleHighBytes != nullptr) *hasSingleHighBytes = single;
  if (hasUTF8 != nullptr) *hasUTF8 = utf8;
}

// Above the complexity threshold on purpose: one pass over the text with a branch per character
// table, kept together so that each table is seen whole.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
int StrToUTF8(const char* source, char* target, std::size_t targetSize, byte defaultTable) {
  if (target == nullptr || targetSize == 0) return 0;
  target[0] = '\0';
  if (source == nullptr) return 0;
  const int table = GetCharTable(source, defaultTable);
  const char* s = SkipCharTableBytes(source);
  // Control bytes at the start of the result would read as its selector (0x10
  // even as one that runs past its end), so they are left out there.
  if (table == kCharTableUTF8) {
    // A text that says it is UTF-8 is copied character by character; a byte
    // that starts no valid sequence is dropped, as an undefined table
    // position is, so that what comes out is UTF-8 whatever came in. Control
    // bytes are left out until the first character is written, also those
    // behind a dropped byte.
    std::size_t out = 0;
    for (; *s != '\0'; ++s) {
      if (out == 0 && static_cast<byte>(*s) < 0x20) continue;
      const int sequence = static_cast<byte>(*s) < 0x80 ? 1 : UTF8SequenceLength(s, kUTF8MaxBytes);
      if (sequence == 0) continue;
      if (out + static_cast<std::size_t>(sequence) >= targetSize) break;
      std::memcpy(target + out, s, static_cast<std::size_t>(sequence));
      out += static_cast<std::size_t>(sequence);
      s += sequence - 1;
    }
    target[out] = '\0';
    return 0;
  }
  const CharTable& lookup = UTFLookupTable(table);
  int converted = 0;
  std::size_t out = 0;
  while (*s != '\0') {
    const byte c = static_cast<byte>(*s);
    const int sequence = c < 0x80 ? 0 : UTF8SequenceLength(s, kUTF8MaxBytes);
    if (sequence != 0) {  // already UTF-8: copied as it is
      if (out + sequence >= targetSize) break;
      std::memcpy(target + out, s, sequence);
      out += sequence;
      s += sequence;
      continue;
    }
    dword codePoint;
    std::size_t consumed = 1;
    if (c < 0x80) {
      codePoint = c < 0x20 && out == 0 ? 0 : c;  // a leading control is dropped
    } else if (table == 0 && c >= 0xC0 && c <= 0xCF) {
      const byte letter = static_cast<byte>(s[1]);
      codePoint = ISO6937Combine(c, letter);
      if (codePoint == 0) {
        LogEntryQZLibPrintf(0, "StrToUTF8: ISO6937 diacritical char %2.2x %2.2x has been ignored",
                            c, letter);
      }
      if (letter != 0) consumed = 2;  // an accent at the very end takes only itself
    } else {
      codePoint = c < 0xA0 ? c : lookup[c - 0xA0];  // 0: undefined, the byte is dropped
    }
    if (codePoint != 0) {
      char encoded[kUTF8MaxBytes];
      int length;
      UTF32ToUTF8(codePoint, encoded, &length);
      if (out + length >= targetSize) break;
      std::memcpy(target + out, encoded, length);
      out += length;
      if (c >= 0x80) converted = 1;
    }
    s += consumed;
  }
  target[out] = '\0';
  return converted;
}

int StrMkUTF8(char* text, std::size_t bufferSize, byte defaultTable) {
  if (text == nullptr || bufferSize == 0) return 0;
  const std::size_t length = std::strlen(SkipCharTableBytes(text));
  if (length == 0) {
    text[0] = '\0';
    return 1;
  }
  // A byte grows to at most three (every table is in the basic plane).
  const std::size_t workSize = length < (bufferSize - 1) / 3 ? 3 * length + 1 : bufferSize;
  char* work = static_cast<char*>(TAP_MemAlloc(static_cast<dword>(workSize)));
  if (work == nullptr) return 0;
  StrToUTF8(text, work, workSize, defaultTable);
  std::memcpy(text, work, std::strlen(work) + 1);
  TAP_MemFree(work);
  return 1;
}

int strlenUC(const char* text) {
  int count = 0;
  for (const char* s = SkipCharTableBytes(text); s != nullptr && *s != '\0'; ++count) {
    int length;
    isUTF8Char(s, &length);
    s += length;
  }
  return count;
}

char* strcpyUC(char* target, std::size_t targetSize, const char* source) {
  return strncpyUC(target, targetSize, source, SIZE_MAX);
}

char* strncpyUC(char* target, std::size_t targetSize, const char* source, std::size_t n) {
  if (target == nullptr || targetSize == 0) return target;
  target[0] = '\0';
  if (source == nullptr) return target;
  const std::size_t selector = static_cast<std::size_t>(SkipCharTableBytes(source) - source);
  if (selector > n || selector >= targetSize) return target;
  std::memcpy(target, source, selector);
  CopyWholeChars(target + selector, targetSize - selector, source + selector, n - selector);
  return target;
}

int isUTFToppy() {
  if (gUTFToppyAnswer < 0) gUTFToppyAnswer = FW_Appl_ConvertToValidUTF8Str() != nullptr ? 1 : 0;
  return gUTFToppyAnswer;
}

void resetUTFToppy() {
  gUTFToppyAnswer = -1;
}
