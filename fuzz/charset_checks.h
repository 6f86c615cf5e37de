// The character-set library's promises, checked on one text: every buffer is
// exactly as large as the size passed, a result never outgrows its buffer,
// UTF-8 output is valid, a second conversion changes nothing, an in-place
// conversion gives what the copying one gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "platform/tap_api.h"
#include "platform/tap_types.h"
#include "support/charset.h"

inline bool isValidUTF8(const char* text) {
  for (const char* s = text; *s != '\0';) {
    int length;
    if (!isUTF8Char(s, &length) && static_cast<byte>(*s) >= 0x80) return false;
    s += length;
  }
  return true;
}

// A heap copy of `size` bytes; the text is NUL-terminated and, as every
// receiver field is, at least three bytes long (a 0x10 selector's width).
inline char* charsetTextOf(const std::uint8_t* data, std::size_t size, std::size_t* allocated) {
  *allocated = size + 1 < 3 ? 3 : size + 1;
  char* text = static_cast<char*>(std::calloc(*allocated, 1));
  std::memcpy(text, data, size);
  return text;
}

// `source` to UTF-8 with `table` as the default, into `outSize` bytes, then
// back to Latin-1, and lower case.
inline void checkConversionWithTable(const char* source, std::size_t outSize, byte table) {
  char* out = static_cast<char*>(std::malloc(outSize));
  StrToUTF8(source, out, outSize, table);
  const std::size_t length = std::strlen(out);
  fuzzCheck(length < outSize);
  if (GetCharTable(source, table) != kCharTableUTF8) {
    fuzzCheck(isValidUTF8(out));
    char* again = static_cast<char*>(std::malloc(outSize));
    StrToUTF8(out, again, outSize, table);
    fuzzCheck(std::strcmp(out, again) == 0);
    std::free(again);
  }
  fuzzCheck(static_cast<std::size_t>(strlenUC(out)) <= length);

  char* iso = static_cast<char*>(std::malloc(outSize));
  StrToISO(out, iso, outSize);
  fuzzCheck(std::strlen(iso) <= length);
  std::free(iso);

  LowerCase(out);
  fuzzCheck(std::strlen(out) == length);
  std::free(out);
}

// The library's other calls on `source` (`sourceSize` bytes with its NUL):
// the in-place conversion, the copies, file names, the search for a needle
// (the text's second half, `needleBytes` of `needleSize`), and the conversions
// to Latin-1. `knob` chooses their flags and limits.
inline void checkOtherCalls(const char* source, std::size_t sourceSize, std::size_t outSize,
                            byte knob, const std::uint8_t* needleBytes, std::size_t needleSize) {
  // In place, in a buffer that holds the text and `outSize` bytes more.
  const std::size_t bufferSize = sourceSize + outSize;
  char* inPlace = static_cast<char*>(std::malloc(bufferSize));
  std::memcpy(inPlace, source, sourceSize);
  char* copied = static_cast<char*>(std::malloc(bufferSize));
  const byte table = knob % 17;
  StrToUTF8(source, copied, bufferSize, table);
  if (StrMkUTF8(inPlace, bufferSize, table)) fuzzCheck(std::strcmp(inPlace, copied) == 0);
  std::free(copied);
  std::free(inPlace);

  char* copy = static_cast<char*>(std::malloc(outSize));
  strcpyUC(copy, outSize, source);
  strncpyUC(copy, outSize, source, knob);
  std::free(copy);

  fuzzCheck(std::strlen(ValidFileName(source, knob & 0x0F)) <= 126);
  char* name = static_cast<char*>(std::malloc(sourceSize));
  std::memcpy(name, source, sourceSize);
  MakeValidFileName(name, knob >> 4);
  std::free(name);

  std::size_t needleAllocated;
  char* needle = charsetTextOf(needleBytes, needleSize, &needleAllocated);
  const char* found = stricstr(source, needle);
  fuzzCheck(found == nullptr || (found >= source && found < source + sourceSize));
  std::free(needle);

  char* iso = nullptr;
  if (StrToISOAlloc(source, &iso)) TAP_MemFree(iso);
  char* latin = static_cast<char*>(std::malloc(sourceSize));
  std::memcpy(latin, source, sourceSize);
  StrMkISO(latin);
  std::free(latin);
}
