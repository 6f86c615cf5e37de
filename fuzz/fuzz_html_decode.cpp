// HTML entity decoding of any text into an output buffer of any size: the
// result must match a plain model of the decoder, cut to the buffer, and
// nothing may be written past the buffer's end.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "support/html_decode.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// Maps an entity name to a character code, or 0 when it is unknown. The four XML names come first,
// then 96 Latin-1 names in code order from 160, then numeric forms such as "#65" or "#x41".
int modelValue(const std::string& name) {
  static const char* const kNames[] = {
      "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",
      "copy",   "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn",
      "sup2",   "sup3",   "acute",  "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",
      "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde",
      "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave",
      "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde",
      "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",
      "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil",
      "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",   "eth",
      "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave",
      "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};
  if (name == "quot") return 34;
  if (name == "amp") return 38;
  if (name == "lt") return 60;
  if (name == "gt") return 62;
  // The index gives the code: "copy" is at index 9, so it gives 169.
  for (int i = 0; i < 96; i++)
    if (name == kNames[i]) return 160 + i;
  if (name.size() < 2 || name[0] != '#') return 0;
  const bool hex = name[1] == 'x' || name[1] == 'X';
  const std::string digits = name.substr(hex ? 2 : 1);
  if (digits.empty()) return 0;
  long value = 0;
  for (char c : digits) {
    const char* set = hex ? "0123456789abcdefABCDEF" : "0123456789";
    // std::strchr matches the terminator for '\0', so the second test is what refuses a NUL byte.
    if (std::strchr(set, c) == nullptr || c == '\0') return 0;
    const int d = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
    // Accumulation stops once the value passes 255, so long digit runs cannot overflow. "#99999"
    // goes 9, 99, 999 and then stays at 999, which the model rejects.
    if (value <= 255) value = value * (hex ? 16 : 10) + d;
  }
  return static_cast<int>(value);
}

// Copies each byte. At '&' followed by a ';' within 64 bytes, a name worth 32 to 255 replaces the
// '&' with its byte and skipping resumes after the ';'. Otherwise the '&' stays and scanning goes
// on at the next byte, so "&&lt;" gives "&<".
std::string model(const std::string& text) {
  std::string out;
  std::size_t r = 0;
  while (r < text.size()) {
    out += text[r];
    if (text[r] == '&') {
      const std::size_t semicolon = text.find(';', r + 1);
      // The name between '&' and ';' may be at most 63 bytes.
      if (semicolon != std::string::npos && semicolon - (r + 1) < 64) {
        const int value = modelValue(text.substr(r + 1, semicolon - (r + 1)));
        if (value >= 32 && value <= 255) {
          out.back() = static_cast<char>(value);
          r = semicolon + 1;
          continue;
        }
      }
    }
    r++;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzReceiverOnce();  // a function of its input alone
  FuzzedDataProvider in(data, size);
  const dword outSize = in.ConsumeIntegralInRange<dword>(0, 600);
  const std::string raw = in.ConsumeRemainingBytesAsString();
  const std::string text(raw.c_str());  // up to the first NUL, as the decoder reads it
  std::vector<char> out(outSize);       // exactly the size given: ASan sees any overrun
  const int n = htmlDecode(raw.c_str(), out.data(), outSize);
  // With no room at all, not even for a terminator, the decoder must report 0 characters.
  if (outSize == 0) {
    check(n == 0);
    return 0;
  }
  const std::string expected = model(text);
  // The terminator needs a byte, so n stays below outSize, and decoding never lengthens the text.
  check(n >= 0 && static_cast<dword>(n) < outSize && static_cast<std::size_t>(n) <= text.size());
  check(out[n] == '\0');
  check(std::string(out.data(), n) == expected.substr(0, n));
  // Only when the whole model result fits must nothing have been cut.
  if (expected.size() < outSize) check(static_cast<std::size_t>(n) == expected.size());
  return 0;
}
