#include "config/settings.h"

#include <cstring>

#include "config/config_strings.h"
#include "config/ini.h"
#include "core/cron.h"
#include "core/logging.h"
#include "overlay/geometry.h"
#include "support/dirstack.h"
#include "support/recfiles.h"

// Start values; resetSettings() restores the same.
int mValScan = 5, mValHouse = 3, mValLogging = 0, mValActivation = 0, mValIcons = 0, mValFont = 2;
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

void loadINISettings() {
  LogWriteEntry(2, "Loading configuration from INI file.");
  const int house = mValHouse, scan = mValScan, logging = mValLogging;
  mValHouse = 3;
  mValScan = 5;
  mValLogging = 0;

  {
    const SavedCurrentDir saved;
    HDD_ChangeDir(kSettingsFolder);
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
    HDD_ChangeDir(kSettingsFolder);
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
