#include "external/url_decode.h"

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

}  // namespace

int URLishex(int c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') ? 1 : 0;
}

int URLdecode(const char* text, char* out, dword outSize) {
  if (out == nullptr) outSize = 0;
  if (text == nullptr) text = "";
  dword count = 0;
  auto put = [&](char c) {
    if (count < outSize) out[count] = c;
    count++;
  };
  for (const char* p = text;; p++) {
    char c = *p;
    if (c == '+') {
      c = ' ';
    } else if (c == '%') {
      // The second character is looked at only when the first is a digit, so
      // a "%" at the end never reads past the NUL.
      if (!URLishex(p[1]) || !URLishex(p[2])) {
        if (outSize > 0) out[count < outSize ? count : outSize - 1] = '\0';
        return -1;
      }
      c = static_cast<char>(hexValue(p[1]) * 16 + hexValue(p[2]));
      p += 2;
    }
    put(c);
    if (*p == '\0') break;
  }
  if (count > outSize && outSize > 0) out[outSize - 1] = '\0';
  return static_cast<int>(count);
}
