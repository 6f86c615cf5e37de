#include "config/settings.h"

#include <cstring>
#include <iterator>

#include "config/config_strings.h"
#include "config/geometry.h"
#include "core/cron.h"
#include "core/logging.h"
#include "support/dirstack.h"
#include "support/ini.h"
#include "support/recfiles.h"

// Start values; resetSettings() restores the same.
int mValScan = 5, mValHouse = 3, mValActivation = 0, mValIcons = 0, mValFont = 2;
int mValBorderTop = 15, mValBorderBottom = 15, mValBorderLeft = 15, mValBorderRight = 15;
int mValProgressFormat = 0, mValProgressType = 0, mValTimeFormat = 0, mValEPGDescriptions = 0;
int mValAutoArchive = 0, mValHideThumbnails = 0, mValDisplayLogos = 1;
int gBlockFactor = 9024;

namespace {

constexpr const char kSettingsFolder[] = "/ProgramFiles/Settings/Evlogue";
constexpr const char kSettingsFile[] = "Evlogue.ini";
constexpr const char kAppName[] = "Evlogue";

struct SettingKey {
  const char* key;
  int* value;
  int minValue;
  int maxValue;
  int defaultValue;  ///< what a file without the key gives
};

// The settings in the order in which they are read and written.
constexpr SettingKey kSettingKeys[] = {
    {"ScanningFrequency", &mValScan, 0, 9, 5},
    {"HousekeepingFrequency", &mValHouse, 0, 5, 3},
    {"LoggingLevel", &mValLogging, 0, 4, 0},
    {"ActivationSequence", &mValActivation, 0, 1, 0},
    {"HideRecordIcons", &mValIcons, 0, 2, 0},
    {"FontSize", &mValFont, 0, 3, 2},
    {"BorderTop", &mValBorderTop, 0, 50, 9},
    {"BorderBottom", &mValBorderBottom, 0, 50, 9},
    {"BorderLeft", &mValBorderLeft, 0, 50, 9},
    {"BorderRight", &mValBorderRight, 0, 50, 9},
    {"ProgressFormat", &mValProgressFormat, 0, 4, 0},
    {"ProgressType", &mValProgressType, 0, 2, 0},
    {"TimeFormat", &mValTimeFormat, 0, 1, 0},
    {"EPGDescriptions", &mValEPGDescriptions, 0, 2, 0},
    {"AutoArchive", &mValAutoArchive, 0, 1, 0},
    {"HideThumbnails", &mValHideThumbnails, 0, 1, 0},
    {"DisplayLogos", &mValDisplayLogos, 0, 2, 1},
};
static_assert(sizeof kSettingKeys / sizeof kSettingKeys[0] == 17);

// The scheduler intervals, in ticks, of the scanning and housekeeping settings.
constexpr sdword kScanTicks[] = {1000, 2000, 3000, 4000, 5000, 6000, 12000, 18000, 24000, 30000};
constexpr sdword kHouseTicks[] = {90000, 180000, 270000, 360000, 720000, 1080000};

constexpr int kBlockFactorRec = 9028;
constexpr int kBlockFactorOther = 9024;

}  // namespace

void resetSettings() {
  mValScan = 5;
  mValHouse = 3;
  mValLogging = 0;
  mValActivation = 0;
  mValIcons = 0;
  mValFont = 2;
  mValBorderTop = mValBorderBottom = mValBorderLeft = mValBorderRight = 15;
  mValProgressFormat = 0;
  mValProgressType = 0;
  mValTimeFormat = 0;
  mValEPGDescriptions = 0;
  mValAutoArchive = 0;
  mValHideThumbnails = 0;
  mValDisplayLogos = 1;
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
  mValHouse = 3;
  mValScan = 5;
  mValLogging = 0;

  {
    const SavedCurrentDir saved;
    HDD_ChangeDir(kSettingsFolder);
    if (INIOpenFile(kSettingsFile, kAppName) >= kINIPlaceCurrentDir) {
      LogWriteEntry(3, "Reading INI file.");
      for (const SettingKey& s : kSettingKeys)
        *s.value = INIGetInt(s.key, s.defaultValue, s.minValue, s.maxValue);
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
    HDD_ChangeDir(kSettingsFolder);
    INIOpenFile(kSettingsFile, kAppName);  // an existing file keeps its other lines
    for (const SettingKey& s : kSettingKeys) INISetInt(s.key, *s.value);
    // The open left the current directory at the settings folder.
    INISaveFile(kSettingsFile, kINIPlaceCurrentDir, kAppName);
    INICloseFile();
  }
  LogWriteEntry(3, "Saved configuration to INI file.");
}
