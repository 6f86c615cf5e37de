// Arbitrary broadcast text through every conversion of the character-set
// library, with every default table. Besides crashes and overruns (every
// buffer is exactly as large as the size passed), it stops on a broken
// promise: a result longer than its buffer, UTF-8 output that is not valid,
// a second conversion that changes the text, an in-place conversion that
// differs from the copying one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/charset_checks.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  fuzzReceiverOnce();
  fuzzEmptyLogs();  // the log of dropped characters starts afresh
  // The first two bytes choose the output size (so that cuts are met) and the
  // flags and limits of the other calls.
  const std::size_t outSize = 1 + data[0];
  const byte knob = data[1];
  std::size_t sourceSize;
  char* source = charsetTextOf(data + 2, size - 2, &sourceSize);

  for (int table = 0; table <= 17; ++table)
    checkConversionWithTable(source, outSize, static_cast<byte>(table));
  checkConversionWithTable(source, outSize, 0xFF);

  const std::size_t half = (size - 2) / 2;
  checkOtherCalls(source, sourceSize, outSize, knob, data + 2 + half, size - 2 - half);
  std::free(source);
  return 0;
}
