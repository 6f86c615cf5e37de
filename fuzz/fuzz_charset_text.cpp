// Arbitrary broadcast text through the character-set library as evlg runs it
// on a PC: the plug-in's code with evlg's stand-ins for the firmware, so a
// character the library drops is logged into memory instead of the
// receiver's "QZLib.log" (fuzz_dvbtext covers the same calls on the
// simulated receiver, log file and all, and every default table per input).
// Here the input chooses one default table, so the fuzzer spends its time on
// the texts. The checks are those of fuzz/charset_checks.h.
//
// Input: byte 0 sets the output size (1 + byte), byte 1 the default table
// (its value modulo 19: 0 to 17, or 0xFF for none) and the other calls'
// flags, the rest is the text; its second half is also the needle searched.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/charset_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t outSize = 1 + data[0];
  const byte knob = data[1];
  const byte table = knob % 19 == 18 ? 0xFF : static_cast<byte>(knob % 19);
  std::size_t sourceSize;
  char* source = charsetTextOf(data + 2, size - 2, &sourceSize);
  checkConversionWithTable(source, outSize, table);

  const std::size_t half = (size - 2) / 2;
  checkOtherCalls(source, sourceSize, outSize, knob, data + 2 + half, size - 2 - half);
  std::free(source);
  return 0;
}
