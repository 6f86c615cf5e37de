// UTF-8 sequences: validation, encoding, decoding and whole-character copies.
#include <cstring>

#include "support/charset.h"

namespace {

// Written by UTF32ToUTF8 in place of a value UTF-8 cannot carry, either a surrogate or anything
// above U+10FFFF.
constexpr dword kReplacement = 0xFFFD;

bool isContinuation(byte b) {
  return (b & 0xC0) == 0x80;
}

}  // namespace

// The byte count (2 to 4) of a well-formed multi-byte sequence at `source`, else 0. A lone byte,
// ASCII included, always gives 0, so callers count a 0 as one byte.
int UTF8SequenceLength(const char* source, std::size_t available) {
  if (source == nullptr || available < 2) return 0;
  const auto* s = reinterpret_cast<const byte*>(source);
  int length;
  // The second byte's range also rules out overlong forms, surrogates and
  // values above U+10FFFF.
  byte low = 0x80, high = 0xBF;
  if (s[0] >= 0xC2 && s[0] <= 0xDF) {
    length = 2;
  } else if (s[0] >= 0xE0 && s[0] <= 0xEF) {
    length = 3;
    // E0 needs A0 or above, since E0 80 80 would be an overlong form of a value below U+0800.
    if (s[0] == 0xE0) low = 0xA0;
    // ED is capped at 9F because ED A0 and above would encode the surrogates U+D800-U+DFFF.
    if (s[0] == 0xED) high = 0x9F;
  } else if (s[0] >= 0xF0 && s[0] <= 0xF4) {
    length = 4;
    if (s[0] == 0xF0) low = 0x90;
    if (s[0] == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (available < static_cast<std::size_t>(length)) return 0;
  if (s[1] < low || s[1] > high) return 0;
  // Checked one at a time: a NUL is no continuation byte, so nothing past the
  // end of a text is read.
  for (int i = 2; i < length; ++i) {
    if (!isContinuation(s[i])) return 0;
  }
  return length;
}

int isUTF8Char(const char* source, int* length) {
  const int n = UTF8SequenceLength(source, kUTF8MaxBytes);
  // Never reports a length of 0, so a caller stepping by `*length` always moves forward, even over
  // a stray byte.
  if (length != nullptr) *length = n != 0 ? n : 1;
  return n != 0 ? 1 : 0;
}

// Writes one to four bytes and no terminator, so `target` needs room for four. For example, U+00E9
// gives 0xC0|(0xE9>>6) = C3 and then 0x80|(0xE9&0x3F) = A9.
void UTF32ToUTF8(dword codePoint, char* target, int* length) {
  if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
    codePoint = kReplacement;
  }
  auto* t = reinterpret_cast<byte*>(target);
  int n;
  if (codePoint < 0x80) {
    t[0] = static_cast<byte>(codePoint);
    n = 1;
  } else if (codePoint < 0x800) {
    t[0] = static_cast<byte>(0xC0 | (codePoint >> 6));
    t[1] = static_cast<byte>(0x80 | (codePoint & 0x3F));
    n = 2;
  } else if (codePoint < 0x10000) {
    t[0] = static_cast<byte>(0xE0 | (codePoint >> 12));
    t[1] = static_cast<byte>(0x80 | ((codePoint >> 6) & 0x3F));
    t[2] = static_cast<byte>(0x80 | (codePoint & 0x3F));
    n = 3;
  } else {
    t[0] = static_cast<byte>(0xF0 | (codePoint >> 18));
    t[1] = static_cast<byte>(0x80 | ((codePoint >> 12) & 0x3F));
    t[2] = static_cast<byte>(0x80 | ((codePoint >> 6) & 0x3F));
    t[3] = static_cast<byte>(0x80 | (codePoint & 0x3F));
    n = 4;
  }
  if (length != nullptr) *length = n;
}

dword UTF8ToUTF32(const char* source, int* length) {
  const auto* s = reinterpret_cast<const byte*>(source);
  const int n = UTF8SequenceLength(source, kUTF8MaxBytes);
  if (length != nullptr) *length = n != 0 ? n : 1;
  // A byte that starts no valid sequence comes back as its own value, so single-byte text decodes
  // byte by byte. A null source gives 0 with a length of 1.
  if (n == 0) return s != nullptr ? s[0] : 0;
  static constexpr byte kLeadMask[5] = {0, 0, 0x1F, 0x0F, 0x07};
  // For example, C3 A9 gives 0xC3&0x1F = 3, then (3<<6)|0x29 = 0xE9.
  dword codePoint = s[0] & kLeadMask[n];
  for (int i = 1; i < n; ++i) codePoint = (codePoint << 6) | (s[i] & 0x3F);
  return codePoint;
}

// Each byte that begins no valid sequence becomes the three bytes of U+FFFD, so the copy can be up
// to three times as long as the source. Returns the bytes written before the terminator.
std::size_t CopyAsValidUTF8(char* target, std::size_t targetSize, const char* source) {
  if (target == nullptr || targetSize == 0) return 0;
  static constexpr char kReplacementBytes[] = "\xEF\xBF\xBD";
  std::size_t in = 0, out = 0;
  while (source != nullptr && source[in] != '\0') {
    const bool ascii = static_cast<byte>(source[in]) < 0x80;
    const int sequence = ascii ? 1 : UTF8SequenceLength(source + in, kUTF8MaxBytes);
    const char* bytes = sequence != 0 ? source + in : kReplacementBytes;
    const std::size_t n = sequence != 0 ? static_cast<std::size_t>(sequence) : 3;
    // Keeps one byte for the terminator and never cuts a character: with targetSize 4, a
    // replacement at out 0 fits (3 < 4), but a second one does not.
    if (out + n >= targetSize) break;
    std::memcpy(target + out, bytes, n);
    in += sequence != 0 ? n : 1;
    out += n;
  }
  target[out] = '\0';
  return out;
}

// Bytes that begin no valid sequence are copied raw, one at a time. A character that would not fit
// beside the terminator ends the copy rather than being cut.
std::size_t CopyWholeChars(char* target, std::size_t targetSize, const char* source,
                           std::size_t maxBytes) {
  if (target == nullptr || targetSize == 0) return 0;
  std::size_t in = 0, out = 0;
  while (source != nullptr && in < maxBytes && source[in] != '\0') {
    const int sequence = UTF8SequenceLength(source + in, maxBytes - in);
    const std::size_t n = sequence != 0 ? static_cast<std::size_t>(sequence) : 1;
    if (out + n >= targetSize) break;
    std::memcpy(target + out, source + in, n);
    in += n;
    out += n;
  }
  target[out] = '\0';
  return out;
}
