// Language files of any bytes on the simulated disk, for any OSD language:
// the strings loaded and read back must stay within their limits and the
// pool, the loader must leave the INI engine and the current directory as
// they were and free what it took, and the parental and genre tables filled
// from such files must hold terminated texts within their entries.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "config/language.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/ini_lines.h"
#include "sim/arena.h"
#include "sim/receiver.h"
#include "sim/tap_table.h"
#include "support/ini.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

constexpr const char kAppFolder[] = "/mnt/hd/ProgramFiles/Settings/Evlogue/";
constexpr const char kSettings[] = "/mnt/hd/ProgramFiles/Settings/";

bool terminatedWithin(const char* text, std::size_t size) {
  return std::memchr(text, '\0', size) != nullptr;
}

void loadStrings(FuzzedDataProvider& in) {
  static const char* const kKeys[] = {"en_0", "de_0", "en_00", "de_", "fr_0", "xx"};
  const std::string file = fuzzIniLines(in, kKeys, 6);
  fuzzPutFile(std::string(kAppFolder) + "Evlogue.lng", file);
  const int count = in.ConsumeIntegralInRange(-2, 300);
  const int fallback = in.ConsumeIntegralInRange(-2, 21);

  // Another INI file is open meanwhile; it must survive.
  fuzzPutFile(std::string(kAppFolder) + "Other.ini", "Key=7\r\n");
  check(INIOpenFile("Other.ini", "Evlogue") >= 2);
  const std::size_t before = sim::arenaUsed();
  const int place = LangLoadStrings("Evlogue.lng", count, fallback, "Evlogue");
  check(place == 0 || (place >= 2 && place <= 5));
  check(INIGetInt("Key", 0, 0, 9) == 7);
  check(sim::currentDir() == "/ProgramFiles");
  check(LangNrStrings == (place == 0 ? 0 : count));

  for (int n = -2; n < LangNrStrings + 2; n++) {
    const char* text = LangGetString(n);
    check(text != nullptr);
    check(std::strlen(text) <= 200);
    if (n < 0 || n >= LangNrStrings) check(text[0] == '\0');
    const char* shown = LangGetStringDefault(n, "default");
    check(shown[0] != '\0');
  }
  LangUnloadStrings();
  check(sim::arenaUsed() == before);
  INICloseFile();
}

void loadTables(FuzzedDataProvider& in) {
  static const char* const kParentalKeys[] = {"en_0", "en_", "de_0", "de_00"};
  static const char* const kGenreKeys[] = {"en_", "en_au_", "de_", "de_au_", "en_0", "de_au_0"};
  fuzzPutFile(std::string(kSettings) + "epg-parental.lng", fuzzIniLines(in, kParentalKeys, 4));
  fuzzPutFile(std::string(kSettings) + "epg-genre-descriptions.lng",
              fuzzIniLines(in, kGenreKeys, 6));
  fuzzPutFile(std::string(kAppFolder) + "Evlogue.lng", fuzzIniLines(in, kParentalKeys, 4));
  const std::size_t before = sim::arenaUsed();
  initialiseLanguage();
  check(INIBuffer == nullptr);
  check(sim::currentDir() == "/ProgramFiles");

  for (const char* text : {gDateSep, gDecimal, gAM, gPM})
    check(terminatedWithin(text, kShortTextSize));
  for (const auto& name : gDayNames) check(terminatedWithin(name, kShortTextSize) && name[0]);
  for (const auto& label : gParental) check(terminatedWithin(label, kParentalLabelSize));
  for (const auto& text : gGenreDescription) check(terminatedWithin(text, kGenreTextSize));
  for (const auto& text : gGenreDescriptionAU) check(terminatedWithin(text, kGenreTextSize));
  for (int i = 0; i < 8; i++) {
    char text[kGenreTextSize];
    FindGenreDescription(in.ConsumeIntegralInRange(0, 1), in.ConsumeIntegralInRange(-1, 3),
                         in.ConsumeIntegral<byte>(), in.ConsumeIntegral<byte>(), text);
    check(terminatedWithin(text, sizeof text));
  }
  LangUnloadStrings();
  check(sim::arenaUsed() == before);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzReceiverInput input;
  FuzzedDataProvider in(data, size);
  sim::setCurrentDir("/ProgramFiles");
  // Mostly English and German, sometimes a language without a code.
  static const int kLanguages[] = {0, 2, 2, 0, 1, 20, 25};
  sim::receiver().settings.osdLanguage = kLanguages[in.ConsumeIntegralInRange(0, 6)];
  if (in.ConsumeBool())
    loadStrings(in);
  else
    loadTables(in);
  return 0;
}
