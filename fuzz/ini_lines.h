// Fuzzed INI texts for the loaders that read keys of a known form: either any
// bytes, or lines of the keys given (with a number behind) and any values, so
// that values are found.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <string>

inline std::string fuzzIniLines(FuzzedDataProvider& in, const char* const* keys, int keyCount) {
  if (in.ConsumeBool()) return in.ConsumeRandomLengthString(3000);
  std::string text;
  const int lines = in.ConsumeIntegralInRange(0, 40);
  for (int i = 0; i < lines; i++) {
    text += keys[in.ConsumeIntegralInRange(0, keyCount - 1)];
    text += std::to_string(in.ConsumeIntegralInRange(0, 255));
    text += "=" + in.ConsumeRandomLengthString(300) + (in.ConsumeBool() ? "\r\n" : "\n");
  }
  return text;
}
