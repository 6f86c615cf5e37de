// URL decoding of any text, with and without an output buffer of any size:
// the count must match a plain model, a bad "%" must give -1, the stored
// bytes must be the model's cut to the buffer, and nothing may be written
// past it.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "external/url_decode.h"
#include "fuzz/fuzz_support.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

bool isHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The decoded bytes with the terminating NUL; false at a bad escape, with the
// bytes before it.
bool model(const std::string& text, std::string* out) {
  for (std::size_t i = 0; i <= text.size(); i++) {
    const char c = i < text.size() ? text[i] : '\0';
    if (c == '+') {
      *out += ' ';
    } else if (c == '%') {
      if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2])) return false;
      *out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      *out += c;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzReceiverOnce();  // a function of its input alone
  FuzzedDataProvider in(data, size);
  const dword outSize = in.ConsumeIntegralInRange<dword>(0, 300);
  const std::string raw = in.ConsumeRemainingBytesAsString();
  const std::string text(raw.c_str());
  std::string expected;
  const bool valid = model(text, &expected);

  const int counted = URLdecode(raw.c_str(), nullptr, 0);
  check(valid ? counted == static_cast<int>(expected.size()) : counted == -1);

  std::vector<char> out(outSize);
  const int n = URLdecode(raw.c_str(), outSize > 0 ? out.data() : nullptr, outSize);
  check(n == counted);
  if (outSize == 0) return 0;
  // What was stored: the model's bytes up to the cut, always NUL-terminated.
  const std::size_t kept = expected.size() < outSize ? expected.size() : outSize - 1;
  check(std::string(out.data(), kept) == expected.substr(0, kept));
  if (!valid || expected.size() > outSize)
    check(out[kept] == '\0');
  else
    check(out[expected.size() - 1] == '\0');
  return 0;
}
