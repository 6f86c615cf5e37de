/*
 * Converts text to lower-case hex digit pairs and back. Each direction has its own file-scope
 * buffer, which is cleared at the start of every call, so a returned pointer is valid only until
 * the next call of the same function.
 */
#include "external/hex_text.h"

#include <cstring>

namespace {

char hexText[kHexTextSize];
char decodedText[kHexDecodedSize];

// The value of a hex digit, or -1.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

const char* TextToHex(const char* text) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::memset(hexText, 0, sizeof hexText);
  if (text == nullptr) return hexText;
  // The 511-byte cap fills at most 1022 of the 1024 bytes, so at least two zero bytes follow the
  // last pair and the result is always terminated.
  const std::size_t length = strnlen(text, kHexTextSize / 2 - 1);
  for (std::size_t i = 0; i < length; i++) {
    const auto c = static_cast<unsigned char>(text[i]);
    hexText[2 * i] = kDigits[c >> 4];
    hexText[2 * i + 1] = kDigits[c & 15];
  }
  return hexText;
}

const char* HexToText(const char* hex) {
  std::memset(decodedText, 0, sizeof decodedText);
  if (hex == nullptr) return decodedText;
  // strnlen caps the read at 1022 characters, so at most 511 pairs fit the 512-byte buffer with
  // its final NUL. An odd last digit is lost in the division.
  std::size_t pairs = strnlen(hex, std::size_t{2} * (kHexDecodedSize - 1)) / 2;
  int value = 0;  // an unreadable pair keeps the value before it
  for (std::size_t i = 0; i < pairs; i++) {
    const int high = hexDigit(hex[2 * i]);
    if (high >= 0) {
      const int low = hexDigit(hex[2 * i + 1]);
      // For "4g" the low digit is unreadable, so the byte is 4. A pair like "zz" skips this step
      // and writes the previous value again.
      value = low >= 0 ? high * 16 + low : high;
    }
    decodedText[i] = static_cast<char>(value);
  }
  return decodedText;
}
