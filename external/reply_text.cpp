#include "external/reply_text.h"

#include <cstring>

namespace {

// Where the next byte goes and how many fit before the closing NUL; false
// when the buffer cannot take even the NUL.
bool appendRoom(char* buffer, dword bufferSize, const dword* length, dword* room) {
  if (buffer == nullptr || length == nullptr || bufferSize == 0 || *length >= bufferSize)
    return false;
  *room = bufferSize - 1 - *length;
  return true;
}

// The end returned when nothing can be appended: never outside the buffer.
char* endWhenFull(char* buffer, dword bufferSize, const dword* length) {
  if (buffer == nullptr || length == nullptr || bufferSize == 0) return buffer;
  return buffer + (*length < bufferSize ? *length : bufferSize - 1);
}

// Whether byte `c` is written as it is.
bool standsForItself(byte c) {
  return c >= 32 && c != '"' && c != '/' && c != '\\';
}

// Writes the escaped form of `c` to `out` (at least 6 bytes); its length.
dword escapeByte(byte c, char* out) {
  static constexpr char kHex[] = "0123456789abcdef";
  switch (c) {
    case 8: out[1] = 'b'; break;
    case 9: out[1] = 't'; break;
    case 10: out[1] = 'n'; break;
    case 12: out[1] = 'f'; break;
    case 13: out[1] = 'r'; break;
    case '"':
    case '/':
    case '\\': out[1] = static_cast<char>(c); break;
    default:
      if (c >= 1 && c <= 7) return 0;  // dropped
      if (c >= 32) {
        out[0] = static_cast<char>(c);
        return 1;
      }
      // Any other control byte: JSON allows none of them raw in a string.
      // NOLINTNEXTLINE(bugprone-not-null-terminated-result): the caller terminates the output
      std::memcpy(out, "\\u00", 4);
      out[4] = kHex[c >> 4];
      out[5] = kHex[c & 15];
      return 6;
  }
  out[0] = '\\';
  return 2;
}

}  // namespace

int instr(const char* haystack, const char* needle) {
  if (haystack == nullptr || needle == nullptr) return -1;
  const char* found = std::strstr(haystack, needle);
  return found == nullptr ? -1 : static_cast<int>(found - haystack);
}

char* stringCat(char* buffer, dword bufferSize, dword* length, const char* text, dword n) {
  dword room = 0;
  if (!appendRoom(buffer, bufferSize, length, &room))
    return endWhenFull(buffer, bufferSize, length);
  if (text == nullptr) text = "";
  if (n == 0) n = static_cast<dword>(std::strlen(text));
  if (n > room) n = room;
  char* end = buffer + *length;
  const dword copied = static_cast<dword>(strnlen(text, n));
  std::memcpy(end, text, copied);
  std::memset(end + copied, 0, n - copied);
  *length += n;
  buffer[*length] = '\0';
  return buffer + *length;
}

char* stringCatEscape(char* buffer, dword bufferSize, dword* length, const char* text, dword n) {
  dword room = 0;
  if (!appendRoom(buffer, bufferSize, length, &room))
    return endWhenFull(buffer, bufferSize, length);
  if (text == nullptr) text = "";
  if (n == 0) n = static_cast<dword>(std::strlen(text));
  char* out = buffer + *length;
  for (dword i = 0; i < n;) {
    // A run of bytes that stand for themselves is copied in one go.
    dword run = 0;
    const dword most = n - i < room ? n - i : room;
    while (run < most && standsForItself(static_cast<byte>(text[i + run]))) run++;
    if (run > 0) {
      std::memcpy(out, text + i, run);
      out += run;
      room -= run;
      i += run;
      continue;
    }
    char escaped[6];
    const dword size = escapeByte(static_cast<byte>(text[i]), escaped);
    if (size > room) break;
    std::memcpy(out, escaped, size);
    out += size;
    room -= size;
    i++;
  }
  *length = static_cast<dword>(out - buffer);
  *out = '\0';
  return out;
}
