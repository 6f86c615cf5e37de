// The INI engine with any bytes as the text (opened from memory) and any keys
// and values: every get and set must match a plain model of the engine, the
// text must stay inside its buffer, the saved file must hold exactly the
// text, and the settings loaded from such a file (end to end, through
// "Evlogue.ini") must lie in their ranges and survive a save.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "config/config_state.h"
#include "config/settings.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/ini_model.h"
#include "sim/disk.h"
#include "sim/tap_table.h"
#include "support/ini.h"

namespace {

constexpr const char kFolder[] = "/mnt/hd/ProgramFiles/Settings/Evlogue/";

using ini_model::check;

void engineAgainstModel(FuzzedDataProvider& in) {
  // The text from memory (the file route is the settings' below), then saved.
  sim::setCurrentDir("/ProgramFiles/Settings/Evlogue");
  const ini_model::Model model = ini_model::openAndEdit(in);
  check(INISaveFile("Saved.ini", kINIPlaceCurrentDir, "Evlogue") == 1);
  std::string saved;
  check(sim::readDiskFile(std::string(kFolder) + "Saved.ini", &saved));
  check(saved == model.text);
  INICloseFile();
}

struct Range {
  int* value;
  int lo, hi;
};

void settingsFromFile(const std::string& file) {
  fuzzPutFile(std::string(kFolder) + "Evlogue.ini", file);
  const Range ranges[] = {
      {&mValScan, 0, 9},           {&mValHouse, 0, 5},           {&mValLogging, 0, 4},
      {&mValActivation, 0, 1},     {&mValIcons, 0, 2},           {&mValFont, 0, 3},
      {&mValBorderTop, 0, 50},     {&mValBorderBottom, 0, 50},   {&mValBorderLeft, 0, 50},
      {&mValBorderRight, 0, 50},   {&mValProgressFormat, 0, 4},  {&mValProgressType, 0, 2},
      {&mValTimeFormat, 0, 1},     {&mValEPGDescriptions, 0, 2}, {&mValAutoArchive, 0, 1},
      {&mValHideThumbnails, 0, 1}, {&mValDisplayLogos, 0, 2},
  };
  loadINISettings();
  int loaded[17];
  for (int i = 0; i < 17; i++) {
    loaded[i] = *ranges[i].value;
    check(loaded[i] >= ranges[i].lo && loaded[i] <= ranges[i].hi);
  }
  mValLogging = 0;  // the check below compares what the file gives, not the log
  loaded[2] = 0;
  saveINISettings();
  resetSettings();
  loadINISettings();
  mValLogging = 0;
  for (int i = 0; i < 17; i++) check(*ranges[i].value == loaded[i]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzReceiverInput input;
  FuzzedDataProvider in(data, size);
  if (in.ConsumeBool()) {
    settingsFromFile(in.ConsumeRemainingBytesAsString());
  } else {
    engineAgainstModel(in);
  }
  return 0;
}
