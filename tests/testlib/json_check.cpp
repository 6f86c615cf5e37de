/*
 * Checks that a text is exactly one JSON value, with optional whitespace around it and valid
 * UTF-8, and returns an empty string or the first problem with its byte offset. JsonReader walks
 * the text once by recursive descent. value looks at the next byte and hands off to object, array,
 * string, literal or number. Each of these moves the shared position at_ past what it accepted.
 * Every failure goes through fail, which keeps only the first message, so callers just return
 * false upward.
 */
#include "tests/testlib/json_check.h"

#include <cstddef>

namespace {

class JsonReader {
 public:
  explicit JsonReader(const std::string& text) : s_(text) {}

  std::string check() {
    space();
    if (!value(0)) return problem_;
    space();
    // Anything left after the value and its trailing whitespace fails, so "1 2" reports text after
    // the value at byte 2.
    if (at_ != s_.size()) {
      fail("text after the value");
      return problem_;
    }
    return "";
  }

 private:
  bool fail(const char* what) {
    // Only the first message is kept: when string() fails inside a key, the object's own "a key
    // that is no string" is dropped. The offset is at_ at the moment of failure.
    if (problem_.empty()) problem_ = std::string(what) + " at byte " + std::to_string(at_);
    return false;
  }
  bool more() const { return at_ < s_.size(); }
  char peek() const { return more() ? s_[at_] : '\0'; }
  void space() {
    while (more() && (peek() == ' ' || peek() == '\t' || peek() == '\r' || peek() == '\n')) at_++;
  }
  bool literal(const char* word) {
    for (const char* w = word; *w; w++, at_++)
      if (!more() || s_[at_] != *w) return fail("a bad literal");
    return true;
  }

  bool value(int depth) {
    // The top value has depth 0 and each container adds one, so 65 nested empty arrays pass while
    // 66 fail here at the innermost bracket.
    if (depth > 64) return fail("nesting too deep");
    switch (peek()) {
      case '{': return object(depth);
      case '[': return array(depth);
      case '"': return string();
      case 't': return literal("true");
      case 'f': return literal("false");
      case 'n': return literal("null");
      // Any other byte goes to number, including the '\0' that peek returns at the end, and number
      // reports "no value"; so "[1,]" fails on the ']' after the comma.
      default: return number();
    }
  }

  bool object(int depth) {
    at_++;
    space();
    if (peek() == '}') return at_++, true;
    for (;;) {
      space();
      if (peek() != '"' || !string()) return fail("a key that is no string");
      space();
      if (peek() != ':') return fail("no colon after a key");
      at_++;
      space();
      if (!value(depth + 1)) return false;
      space();
      if (peek() == ',') {
        at_++;
        continue;
      }
      if (peek() == '}') return at_++, true;
      return fail("an object that does not close");
    }
  }

  bool array(int depth) {
    at_++;
    space();
    if (peek() == ']') return at_++, true;
    for (;;) {
      space();
      if (!value(depth + 1)) return false;
      space();
      if (peek() == ',') {
        at_++;
        continue;
      }
      if (peek() == ']') return at_++, true;
      return fail("an array that does not close");
    }
  }

  static bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  }

  // One UTF-8 sequence starting at at_ (a lead byte of 0x80 or more).
  bool utf8() {
    const auto lead = static_cast<unsigned char>(s_[at_]);
    int n = 0;
    unsigned min = 0;
    unsigned code = 0;
    // Leads C0 and C1 could only start overlong two-byte forms, and F5 and above only code points
    // past 0x10FFFF, so they are refused at once; the range test below still catches overlong
    // three- and four-byte forms.
    if (lead >= 0xC2 && lead <= 0xDF)
      n = 1, min = 0x80, code = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF)
      n = 2, min = 0x800, code = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4)
      n = 3, min = 0x10000, code = lead & 0x07;
    else
      return fail("a byte that starts no UTF-8 sequence");
    for (int i = 1; i <= n; i++) {
      if (at_ + i >= s_.size()) return fail("a cut UTF-8 sequence");
      const auto c = static_cast<unsigned char>(s_[at_ + i]);
      if ((c & 0xC0) != 0x80) return fail("a cut UTF-8 sequence");
      // Example: C3 A9 gives lead bits 0x03, then (0x03 << 6) | 0x29 = 0xE9, which is at least min
      // 0x80 and so is accepted.
      code = (code << 6) | (c & 0x3F);
    }
    // E0 80 80 decodes to 0, below min 0x800, and ED A0 80 decodes to 0xD800, a surrogate; both
    // fail here.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
      return fail("an overlong or out-of-range UTF-8 sequence");
    at_ += static_cast<std::size_t>(n) + 1;
    return true;
  }

  bool string() {
    at_++;
    while (more()) {
      const auto c = static_cast<unsigned char>(s_[at_]);
      if (c == '"') return at_++, true;
      if (c < 0x20) return fail("a raw control byte in a string");
      if (c >= 0x80) {
        if (!utf8()) return false;
        continue;
      }
      if (c == '\\') {
        at_++;
        const char e = peek();
        if (e == 'u') {
          for (int i = 1; i <= 4; i++)
            if (at_ + i >= s_.size() || !isHex(s_[at_ + i])) return fail("a bad \\u escape");
          // Skips the 'u' and its four hex digits, which are only checked, not decoded.
          at_ += 5;
          continue;
        }
        if (e != '"' && e != '\\' && e != '/' && e != 'b' && e != 'f' && e != 'n' && e != 'r' &&
            e != 't')
          return fail("an unknown escape");
      }
      // Moves past an ordinary byte or, after a backslash, past the one-letter escape just
      // checked.
      at_++;
    }
    return fail("a string that does not end");
  }

  bool digits() {
    const std::size_t from = at_;
    while (more() && peek() >= '0' && peek() <= '9') at_++;
    return at_ > from;
  }

  bool number() {
    if (peek() == '-') at_++;
    // A leading zero stands alone, so "01" stops after the 0; the 1 then fails as text after the
    // value or as a container that does not close.
    if (peek() == '0')
      at_++;
    else if (!digits())
      return fail("no value");
    if (peek() == '.') {
      at_++;
      if (!digits()) return fail("a number without digits after its point");
    }
    if (peek() == 'e' || peek() == 'E') {
      at_++;
      if (peek() == '+' || peek() == '-') at_++;
      if (!digits()) return fail("a number without its exponent");
    }
    return true;
  }

  // Only a reference is held, so the text must outlive the reader; jsonProblem's temporary reader
  // ends within the call.
  const std::string& s_;
  std::size_t at_ = 0;
  std::string problem_;
};

}  // namespace

std::string jsonProblem(const std::string& text) {
  return JsonReader(text).check();
}
