// Word wrapping of any bytes at any width with each font: at most 50 lines,
// every line inside its 256 bytes, and the text's visible characters come out
// in their order, none lost (all of them when fewer than 50 lines result).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fonts/fm_font.h"
#include "overlay/word_wrap.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// The bytes that wrapping keeps: all but spaces, line breaks and the placeholder.
std::string visible(const char* text, std::size_t size) {
  std::string out;
  for (std::size_t i = 0; i < size; i++) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c != ' ' && c != '\r' && c != '\n' && c != 0x8A && c != 1) out += static_cast<char>(c);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const int maxWidth = in.ConsumeIntegral<int>();
  const tFontData* const fonts[] = {&Calibri_12_FontData, &Calibri_14_FontData,
                                    &Calibri_16_FontData, &Calibri_18_FontData, nullptr};
  const tFontData* font = fonts[in.ConsumeIntegralInRange<int>(0, 4)];
  const std::string text = in.ConsumeRemainingBytesAsString();
  // Any bytes fill the buffer, a terminator or not.
  std::memset(inWrap, 'x', sizeof inWrap);
  std::memcpy(inWrap, text.data(), std::min(text.size(), sizeof inWrap));
  const std::size_t length = strnlen(inWrap, sizeof inWrap - 1);
  const std::string input = visible(inWrap, length);

  const int lines = wordWrap(maxWidth, font);
  check(lines >= 0 && lines <= kWrapLines);
  check((lines == 0) == (length == 0));
  std::string output;
  for (int i = 0; i < lines; i++) {
    const std::size_t n = strnlen(outWrap[i], kWrapLineSize);
    check(n < static_cast<std::size_t>(kWrapLineSize));
    output += visible(outWrap[i], n);
  }
  if (lines < kWrapLines)
    check(output == input);
  else
    check(input.compare(0, output.size(), output) == 0);
  return 0;
}
