#include "config/settings.h"

#include <cstring>
#include <iterator>

#include "config/config_state.h"
#include "config/config_strings.h"
#include "config/geometry.h"
#include "core/cron.h"
#include "core/logging.h"
#include "support/dirstack.h"
#include "support/ini.h"
#include "support/plugin_files.h"
#include "support/recfiles.h"

int gBlockFactor = 9024;

namespace {

constexpr const char kSettingsFile[] = "Evlogue.ini";
constexpr const char kAppName[] = "Evlogue";

struct SettingKey {
  const char* key;
  int* value;
  int minValue;
  int maxValue;
  int defaultValue;  ///< what a file without the key gives
  int startValue;    ///< the value at load time, and after resetSettings
};

// The positions of the settings in kSettingKeys.
enum SettingIndex : int {
  kScan,
  kHouse,
  kLogging,
  kActivation,
  kIcons,
  kFont,
  kBorderTop,
  kBorderBottom,
  kBorderLeft,
  kBorderRight,
  kProgressFormat,
  kProgressType,
  kTimeFormat,
  kEPGDescriptions,
  kAutoArchive,
  kHideThumbnails,
  kDisplayLogos,
  kSettingCount
};

// Every setting, in the order in which they are read and written: the one
// table that loading, saving, resetting and the variables' start values read.
constexpr SettingKey kSettingKeys[] = {
    {"ScanningFrequency", &mValScan, 0, 9, 5, 5},
    {"HousekeepingFrequency", &mValHouse, 0, 5, 3, 3},
    {"LoggingLevel", &mValLogging, 0, 4, 0, 0},
    {"ActivationSequence", &mValActivation, 0, 1, 0, 0},
    {"HideRecordIcons", &mValIcons, 0, 2, 0, 0},
    {"FontSize", &mValFont, 0, 3, 2, 2},
    {"BorderTop", &mValBorderTop, 0, 50, 9, 15},
    {"BorderBottom", &mValBorderBottom, 0, 50, 9, 15},
    {"BorderLeft", &mValBorderLeft, 0, 50, 9, 15},
    {"BorderRight", &mValBorderRight, 0, 50, 9, 15},
    {"ProgressFormat", &mValProgressFormat, 0, 4, 0, 0},
    {"ProgressType", &mValProgressType, 0, 2, 0, 0},
    {"TimeFormat", &mValTimeFormat, 0, 1, 0, 0},
    {"EPGDescriptions", &mValEPGDescriptions, 0, 2, 0, 0},
    {"AutoArchive", &mValAutoArchive, 0, 1, 0, 0},
    {"HideThumbnails", &mValHideThumbnails, 0, 1, 0, 0},
    {"DisplayLogos", &mValDisplayLogos, 0, 2, 1, 1},
};
static_assert(sizeof kSettingKeys / sizeof kSettingKeys[0] == kSettingCount);
static_assert(kSettingCount == 17);
// The logging level lives below the settings (core/logging.cpp), with a
// load-time value of its own that must match.
static_assert(kSettingKeys[kLogging].startValue == 0);

constexpr int startOf(SettingIndex index) {
  return kSettingKeys[index].startValue;
}

// The scheduler intervals, in ticks, of the scanning and housekeeping settings.
constexpr sdword kScanTicks[] = {1000, 2000, 3000, 4000, 5000, 6000, 12000, 18000, 24000, 30000};
constexpr sdword kHouseTicks[] = {90000, 180000, 270000, 360000, 720000, 1080000};

constexpr int kBlockFactorRec = 9028;
constexpr int kBlockFactorOther = 9024;

}  // namespace

// The settings, starting at the table's start values.
int mValScan = startOf(kScan), mValHouse = startOf(kHouse);
int mValActivation = startOf(kActivation), mValIcons = startOf(kIcons), mValFont = startOf(kFont);
int mValBorderTop = startOf(kBorderTop), mValBorderBottom = startOf(kBorderBottom);
int mValBorderLeft = startOf(kBorderLeft), mValBorderRight = startOf(kBorderRight);
int mValProgressFormat = startOf(kProgressFormat), mValProgressType = startOf(kProgressType);
int mValTimeFormat = startOf(kTimeFormat), mValEPGDescriptions = startOf(kEPGDescriptions);
int mValAutoArchive = startOf(kAutoArchive), mValHideThumbnails = startOf(kHideThumbnails);
int mValDisplayLogos = startOf(kDisplayLogos);

void resetSettings() {
  for (const SettingKey& s : kSettingKeys) *s.value = s.startValue;
  gBlockFactor = 9024;
}

void calculateFreq() {
  mFreqScan = mValScan >= 0 && mValScan < static_cast<int>(std::size(kScanTicks))
                  ? kScanTicks[mValScan]
                  : kScanTicks[0];
  mFreqHouse = mValHouse >= 0 && mValHouse < static_cast<int>(std::size(kHouseTicks))
                   ? kHouseTicks[mValHouse]
                   : kHouseTicks[3];
}

void loadINISettings() {
  LogWriteEntry(2, "Loading configuration from INI file.");
  const int house = mValHouse, scan = mValScan, logging = mValLogging;
  for (SettingIndex first : {kHouse, kScan, kLogging})
    *kSettingKeys[first].value = kSettingKeys[first].startValue;

  {
    const SavedCurrentDir saved;
    HDD_ChangeDir(kPluginFolder);
    const int place = INIOpenFile(kSettingsFile, kAppName);
    if (place >= kINIPlaceCurrentDir) {
      LogWriteEntry(3, "Reading INI file.");
      for (const SettingKey& s : kSettingKeys)
        *s.value = INIGetInt(s.key, s.defaultValue, s.minValue, s.maxValue);
    } else if (place == 0) {
      // A file that is there but cannot be read (a disk error) says nothing
      // about the settings: the running ones stay, so that a later save does
      // not write the start values over the user's.
      mValHouse = house;
      mValScan = scan;
      mValLogging = logging;
      LogWriteEntry(1, "ERROR - Unable to read the INI file; the configuration stays as it was.");
    }
    INICloseFile();
  }
  updateConfigStrings(0);
  logConfigStrings(0);
  LogWriteEntry(3, "Loaded configuration from INI file.");

  calculateFreq();
  setFont();
  calcGeo();

  const char* extension = GetRecExtension();
  gBlockFactor = extension != nullptr && std::strcmp(extension, ".rec") == 0 ? kBlockFactorRec
                                                                             : kBlockFactorOther;
  LogPrintf(3, "File size to block factor = %d.", gBlockFactor);
}

void saveINISettings() {
  LogWriteEntry(2, "Saving configuration to INI file.");
  updateConfigStrings(0);
  logConfigStrings(1);
  {
    const SavedCurrentDir saved;
    HDD_ChangeDir(kPluginFolder);
    INIOpenFile(kSettingsFile, kAppName);  // an existing file keeps its other lines
    for (const SettingKey& s : kSettingKeys) INISetInt(s.key, *s.value);
    // The open left the current directory at the settings folder.
    const int written = INISaveFile(kSettingsFile, kINIPlaceCurrentDir, kAppName);
    INICloseFile();
    if (written != 1) {
      // The old file stays as it was (INISaveFile writes beside it first).
      LogWriteEntry(1, "ERROR - Unable to save the INI file; it keeps the earlier configuration.");
      return;
    }
  }
  LogWriteEntry(3, "Saved configuration to INI file.");
}
