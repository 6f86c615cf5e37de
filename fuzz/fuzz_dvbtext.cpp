// Arbitrary broadcast text through every conversion of the character-set
// library, with every default table. Besides crashes and overruns (every
// buffer is exactly as large as the size passed), it stops on a broken
// promise: a result longer than its buffer, UTF-8 output that is not valid,
// a second conversion that changes the text, an in-place conversion that
// differs from the copying one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "platform/tap_api.h"
#include "platform/tap_types.h"
#include "support/charset.h"

namespace {

void require(bool promise) {
  if (!promise) std::abort();
}

bool isValidUTF8(const char* text) {
  for (const char* s = text; *s != '\0';) {
    int length;
    if (!isUTF8Char(s, &length) && static_cast<byte>(*s) >= 0x80) return false;
    s += length;
  }
  return true;
}

// A heap copy of `size` bytes; the text is NUL-terminated and, as every
// receiver field is, at least three bytes long (a 0x10 selector's width).
char* textOf(const std::uint8_t* data, std::size_t size, std::size_t* allocated) {
  *allocated = size + 1 < 3 ? 3 : size + 1;
  char* text = static_cast<char*>(std::calloc(*allocated, 1));
  std::memcpy(text, data, size);
  return text;
}

void convertWithTable(const char* source, std::size_t outSize, byte table) {
  char* out = static_cast<char*>(std::malloc(outSize));
  StrToUTF8(source, out, outSize, table);
  const std::size_t length = std::strlen(out);
  require(length < outSize);
  if (GetCharTable(source, table) != kCharTableUTF8) {
    require(isValidUTF8(out));
    char* again = static_cast<char*>(std::malloc(outSize));
    StrToUTF8(out, again, outSize, table);
    require(std::strcmp(out, again) == 0);
    std::free(again);
  }
  require(static_cast<std::size_t>(strlenUC(out)) <= length);

  char* iso = static_cast<char*>(std::malloc(outSize));
  StrToISO(out, iso, outSize);
  require(std::strlen(iso) <= length);
  std::free(iso);

  LowerCase(out);
  require(std::strlen(out) == length);
  std::free(out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  fuzzReceiverOnce();
  fuzzEmptyLogs();  // the log of dropped characters starts afresh
  // The first two bytes choose the output size (so that cuts are met) and the
  // flags and limits of the other calls.
  const std::size_t outSize = 1 + data[0];
  const byte knob = data[1];
  std::size_t sourceSize;
  char* source = textOf(data + 2, size - 2, &sourceSize);

  for (int table = 0; table <= 17; ++table)
    convertWithTable(source, outSize, static_cast<byte>(table));
  convertWithTable(source, outSize, 0xFF);

  // In place, in a buffer that holds the text and `outSize` bytes more.
  const std::size_t bufferSize = sourceSize + outSize;
  char* inPlace = static_cast<char*>(std::malloc(bufferSize));
  std::memcpy(inPlace, source, sourceSize);
  char* copied = static_cast<char*>(std::malloc(bufferSize));
  const byte table = knob % 17;
  StrToUTF8(source, copied, bufferSize, table);
  if (StrMkUTF8(inPlace, bufferSize, table)) require(std::strcmp(inPlace, copied) == 0);
  std::free(copied);
  std::free(inPlace);

  char* copy = static_cast<char*>(std::malloc(outSize));
  strcpyUC(copy, outSize, source);
  strncpyUC(copy, outSize, source, knob);
  std::free(copy);

  require(std::strlen(ValidFileName(source, knob & 0x0F)) <= 126);
  char* name = static_cast<char*>(std::malloc(sourceSize));
  std::memcpy(name, source, sourceSize);
  MakeValidFileName(name, knob >> 4);
  std::free(name);

  const std::size_t half = (size - 2) / 2;
  std::size_t needleSize;
  char* needle = textOf(data + 2 + half, size - 2 - half, &needleSize);
  const char* found = stricstr(source, needle);
  require(found == nullptr || (found >= source && found < source + sourceSize));
  std::free(needle);

  char* iso = nullptr;
  if (StrToISOAlloc(source, &iso)) TAP_MemFree(iso);
  StrMkISO(source);
  std::free(source);
  return 0;
}
