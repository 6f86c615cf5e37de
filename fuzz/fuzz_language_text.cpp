// A language file's text of any bytes, opened from memory, with its strings
// loaded for any count and language: every string must end within its limit
// and the pool, a number outside the table must give an empty text, and
// unloading and closing must give back every byte taken. The receiver is
// prepared once. (fuzz_language_file loads such files from the disk, with the
// parental and genre tables, end to end.)
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "config/lang_defaults.h"
#include "config/lang_file.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/ini_lines.h"
#include "sim/arena.h"
#include "support/ini.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzReceiverOnce();
  FuzzedDataProvider in(data, size);
  static const char* const kKeys[] = {"en_0", "de_0", "en_00", "de_", "fr_0", "xx"};
  static const char* const kCodes[] = {"en", "de", "fr"};
  const std::string text = fuzzIniLines(in, kKeys, 6);
  const int count = in.ConsumeIntegralInRange(1, kLangStringCount + 9);  // the plug-in asks for 91
  const char* code = kCodes[in.ConsumeIntegralInRange(0, 2)];
  const int fallbackChoice = in.ConsumeIntegralInRange(0, 3);
  const char* fallback = fallbackChoice < 3 ? kCodes[fallbackChoice] : nullptr;

  const std::size_t before = sim::arenaUsed();
  fuzzCheck(INIOpenText(text.data(), static_cast<dword>(text.size())) == 1);
  fuzzCheck(LangReadStrings(count, code, fallback) == 1);
  fuzzCheck(LangNrStrings == count);
  for (int n = -1; n <= count; n++) {
    const char* string = LangGetString(n);
    fuzzCheck(std::strlen(string) <= kLangMaxStringLength);
    if (n < 0 || n >= count) fuzzCheck(string[0] == '\0');
  }
  LangUnloadStrings();
  INICloseFile();
  fuzzCheck(sim::arenaUsed() == before);
  return 0;
}
