// Hex text of any bytes: decoding stays inside its 512-byte buffer and
// follows a plain model (an unreadable pair repeats the byte before it), and
// any text up to 511 bytes survives encoding and decoding.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "external/hex_text.h"
#include "fuzz/fuzz_support.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

int digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string model(const std::string& hex) {
  std::string out;
  int value = 0;
  for (std::size_t i = 0; i + 1 < hex.size() && out.size() < kHexDecodedSize - 1; i += 2) {
    if (digit(hex[i]) >= 0)
      value = digit(hex[i + 1]) >= 0 ? digit(hex[i]) * 16 + digit(hex[i + 1]) : digit(hex[i]);
    out += static_cast<char>(value);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzReceiverOnce();  // a function of its input alone
  FuzzedDataProvider in(data, size);
  const std::string hexRaw = in.ConsumeRandomLengthString(2000);
  const std::string hex(hexRaw.c_str());
  const char* decoded = HexToText(hexRaw.c_str());
  const std::string expected = model(hex);
  check(std::memcmp(decoded, expected.data(), expected.size()) == 0);
  check(decoded[expected.size()] == '\0');

  const std::string textRaw = in.ConsumeRemainingBytesAsString();
  const std::string text(textRaw.c_str());
  const std::string encoded = TextToHex(textRaw.c_str());
  const std::size_t kept = text.size() < kHexTextSize / 2 ? text.size() : kHexTextSize / 2 - 1;
  check(encoded.size() == 2 * kept);
  check(std::string(HexToText(encoded.c_str())) == text.substr(0, kept));
  return 0;
}
