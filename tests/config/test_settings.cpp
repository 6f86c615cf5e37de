// The settings file: loading with defaults, ranges and start values, the block
// factor, the log lines, and saving all keys in their order.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "config/config_state.h"
#include "config/settings.h"
#include "platform/syslib.h"
#include "sim/disk.h"
#include "sim/setup.h"
#include "sim/tap_table.h"
#include "support/dirstack.h"
#include "support/dst.h"
#include "tests/testlib/receiver_fixture.h"

namespace {

constexpr const char kIniPath[] = "/mnt/hd/ProgramFiles/Settings/Evlogue/Evlogue.ini";

struct Setting {
  const char* key;
  int* value;
};

// In the order of the file.
const Setting kSettings[] = {
    {"ScanningFrequency", &mValScan},        {"HousekeepingFrequency", &mValHouse},
    {"LoggingLevel", &mValLogging},          {"ActivationSequence", &mValActivation},
    {"HideRecordIcons", &mValIcons},         {"FontSize", &mValFont},
    {"BorderTop", &mValBorderTop},           {"BorderBottom", &mValBorderBottom},
    {"BorderLeft", &mValBorderLeft},         {"BorderRight", &mValBorderRight},
    {"ProgressFormat", &mValProgressFormat}, {"ProgressType", &mValProgressType},
    {"TimeFormat", &mValTimeFormat},         {"EPGDescriptions", &mValEPGDescriptions},
    {"AutoArchive", &mValAutoArchive},       {"HideThumbnails", &mValHideThumbnails},
    {"DisplayLogos", &mValDisplayLogos},
};

class SettingsTest : public ReceiverTest {
 protected:
  void SetUp() override {
    ReceiverTest::SetUp();
    sim::writeFirmwareDat();
  }
  static std::string currentDir() {
    char dir[200];
    HDD_TAP_GetCurrentDir(dir);
    return dir;
  }
};

struct LoadCase {
  const char* name;
  const char* file;  // null: no settings file
  int expected[17];  // in the order of kSettings
};

void PrintTo(const LoadCase& c, std::ostream* out) {
  *out << c.name;
}

const LoadCase kLoadCases[] = {
    // Every setting given, within range.
    {"all_keys",
     "ScanningFrequency=9\r\nHousekeepingFrequency=0\r\nLoggingLevel=2\r\nActivationSequence=1\r\n"
     "HideRecordIcons=2\r\nFontSize=0\r\nBorderTop=1\r\nBorderBottom=2\r\nBorderLeft=3\r\n"
     "BorderRight=4\r\nProgressFormat=4\r\nProgressType=2\r\nTimeFormat=1\r\nEPGDescriptions=2\r\n"
     "AutoArchive=1\r\nHideThumbnails=1\r\nDisplayLogos=0\r\n",
     {9, 0, 2, 1, 2, 0, 1, 2, 3, 4, 4, 2, 1, 2, 1, 1, 0}},
    // A file without any of the keys gives the defaults (borders 9, not 15).
    {"empty_file_gives_defaults",
     "; nothing here\r\n",
     {5, 3, 0, 0, 0, 2, 9, 9, 9, 9, 0, 0, 0, 0, 0, 0, 1}},
    // Out of range, invalid and commented values; keys in other cases.
    {"clamped_and_invalid",
     "scanningfrequency=12\r\nHOUSEKEEPINGFREQUENCY=-3\r\n#FontSize=0\r\nBorderTop=-5\r\n"
     "BorderBottom=99\r\nBorderLeft=1 2\r\nBorderRight=7 \r\nDisplayLogos=\r\nfontsize=3\n",
     {9, 0, 0, 0, 0, 3, 0, 50, 9, 9, 0, 0, 0, 0, 0, 0, 1}},
    // A UTF-8 byte-order mark in front of the first key, as PC editors save it.
    {"byte_order_mark",
     "\xEF\xBB\xBFLoggingLevel=3\r\nFontSize=1\r\n",
     {5, 3, 3, 0, 0, 1, 9, 9, 9, 9, 0, 0, 0, 0, 0, 0, 1}},
    // No file: the values held stay; three settings are reset first.
    {"no_file_keeps_values",
     nullptr,
     {5, 3, 0, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77}},
};

class SettingsLoadTest : public SettingsTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(SettingsLoadTest, ReadsEveryKeyWithItsRangeAndDefault) {
  const LoadCase& c = GetParam();
  if (c.file != nullptr) {
    ASSERT_TRUE(sim::writeDiskFile(kIniPath, c.file));
  }
  // A value that is no start value, default or range end, to see what loading sets.
  for (const Setting& s : kSettings) *s.value = 77;
  sim::setCurrentDir("/DataFiles");
  loadINISettings();
  EXPECT_EQ(currentDir(), "/DataFiles");
  for (int i = 0; i < 17; i++) EXPECT_EQ(*kSettings[i].value, c.expected[i]) << kSettings[i].key;
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsLoadTest, ::testing::ValuesIn(kLoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, FileInProgramFilesIsFoundToo) {
  ASSERT_TRUE(sim::writeDiskFile("/mnt/hd/ProgramFiles/Evlogue.ini", "FontSize=0\r\n"));
  loadINISettings();
  EXPECT_EQ(mValFont, 0);
}

TEST_F(SettingsTest, UnreadableFileLeavesStartValues) {
  ASSERT_TRUE(sim::writeDiskFile(std::string(kIniPath) + "/inner", "FontSize=0\r\n"));
  mValFont = 1;
  loadINISettings();
  EXPECT_EQ(mValFont, 1);
  EXPECT_EQ(mValBorderTop, 15);
}

struct BlockFactorCase {
  const char* name;
  byte recExtension;  // 0 ".rec", 1 ".mpg"
  int expected;
};

void PrintTo(const BlockFactorCase& c, std::ostream* out) {
  *out << c.name;
}

class BlockFactorTest : public SettingsTest,
                        public ::testing::WithParamInterface<BlockFactorCase> {};

TEST_P(BlockFactorTest, FollowsTheRecordingExtension) {
  receiver().settings.recExtension = GetParam().recExtension;
  sim::writeFirmwareDat();
  ASSERT_TRUE(sim::writeDiskFile(kIniPath, "LoggingLevel=3\r\n"));
  gBlockFactor = 0;
  loadINISettings();
  EXPECT_EQ(gBlockFactor, GetParam().expected);
  EXPECT_NE(
      log().find(" File size to block factor = " + std::to_string(GetParam().expected) + ".\r\n"),
      std::string::npos)
      << log();
}

INSTANTIATE_TEST_SUITE_P(Cases, BlockFactorTest,
                         ::testing::Values(BlockFactorCase{"rec", 0, 9028},
                                           BlockFactorCase{"mpg", 1, 9024}),
                         [](const auto& info) { return std::string(info.param.name); });

struct LogCase {
  const char* name;
  const char* file;
  bool loaded;  // "Loaded configuration from INI file." is logged
};

void PrintTo(const LogCase& c, std::ostream* out) {
  *out << c.name;
}

class SettingsLogTest : public SettingsTest, public ::testing::WithParamInterface<LogCase> {};

// The logging level is reset to 0 before the file is read, so only a file
// that asks for level 3 or more shows the lines after the reading.
TEST_P(SettingsLogTest, LogsAtTheLevelTheFileSets) {
  if (GetParam().file != nullptr) {
    ASSERT_TRUE(sim::writeDiskFile(kIniPath, GetParam().file));
  }
  mValLogging = 4;
  loadINISettings();
  const std::string text = log();
  EXPECT_NE(text.find(" Loading configuration from INI file.\r\n"), std::string::npos);
  EXPECT_EQ(text.find("Reading INI file."), std::string::npos);
  EXPECT_EQ(text.find(" Loaded configuration from INI file.\r\n") != std::string::npos,
            GetParam().loaded)
      << text;
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsLogTest,
                         ::testing::Values(LogCase{"level_3", "LoggingLevel=3\r\n", true},
                                           LogCase{"level_2", "LoggingLevel=2\r\n", false},
                                           LogCase{"no_file", nullptr, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, FreshSaveWritesSeventeenLinesInOrder) {
  mValScan = 7;
  mValBorderTop = 12;
  mValDisplayLogos = 2;
  sim::setCurrentDir("/DataFiles");
  saveINISettings();
  EXPECT_EQ(currentDir(), "/DataFiles");
  std::string expected;
  for (const Setting& s : kSettings)
    expected += std::string(s.key) + "=" + std::to_string(*s.value) + "\r\n";
  EXPECT_EQ(diskFile(kIniPath), expected);
  EXPECT_NE(expected.find("ScanningFrequency=7\r\n"), std::string::npos);
}

TEST_F(SettingsTest, SaveKeepsOtherLinesOfAnLfFile) {
  ASSERT_TRUE(sim::writeDiskFile(kIniPath,
                                 "# written elsewhere\nfontsize=0\nMyOwnKey=abc\n;BorderTop=1\n"
                                 "BorderTop=3\nTail=1"));
  mValFont = 3;
  mValBorderTop = 20;
  saveINISettings();
  // FontSize and BorderTop are replaced where they stand; the other keys follow
  // the old last line, which gains its line end.
  std::string expected =
      "# written elsewhere\nFontSize=3\nMyOwnKey=abc\n;BorderTop=1\nBorderTop=20\nTail=1\r\n";
  for (const Setting& s : kSettings)
    if (s.value != &mValFont && s.value != &mValBorderTop)
      expected += std::string(s.key) + "=" + std::to_string(*s.value) + "\r\n";
  EXPECT_EQ(diskFile(kIniPath), expected);

  // Reading it back gives what was saved.
  resetSettings();
  mValFont = 0;
  loadINISettings();
  EXPECT_EQ(mValFont, 3);
  EXPECT_EQ(mValBorderTop, 20);
}

// Text that merely contains a key (in another key's name or value, or behind
// a comment mark) is neither read nor lost when the file is written back.
TEST_F(SettingsTest, SaveThenLoadGivesTheSameSettings) {
  ASSERT_TRUE(sim::writeDiskFile(kIniPath,
                                 "Title=FontSize=1\r\nMyBorderTop=7\r\n# BorderLeft=3\r\n"
                                 "DisplayLogos=FontSize=0\r\nBorderRight=4\r\n"));
  loadINISettings();
  int loaded[17];
  for (int i = 0; i < 17; i++) loaded[i] = *kSettings[i].value;
  EXPECT_EQ(mValFont, 2);
  EXPECT_EQ(mValBorderTop, 9);
  EXPECT_EQ(mValBorderLeft, 9);
  EXPECT_EQ(mValBorderRight, 4);
  EXPECT_EQ(mValDisplayLogos, 1);
  saveINISettings();
  resetSettings();
  loadINISettings();
  for (int i = 0; i < 17; i++) EXPECT_EQ(*kSettings[i].value, loaded[i]) << kSettings[i].key;
  const std::string kept = "Title=FontSize=1\r\nMyBorderTop=7\r\n# BorderLeft=3\r\n";
  EXPECT_EQ(diskFile(kIniPath).substr(0, kept.size()), kept);
}

// The new text goes into a file beside the old one, which it then replaces in
// one rename: at no moment is there no settings file.
int (*realRename)(const char*, const char*) = nullptr;
std::string renamedFrom, renamedTo, oldTextAtRename, newTextAtRename;
int watchedRename(const char* from, const char* to) {
  renamedFrom = from;
  renamedTo = to;
  oldTextAtRename = newTextAtRename = "";
  sim::readDiskFile(to, &oldTextAtRename);
  sim::readDiskFile(from, &newTextAtRename);
  return realRename(from, to);
}

TEST_F(SettingsTest, SaveWritesBesideTheFileAndRenamesItOver) {
  const std::string old = "FontSize=0\r\n";
  ASSERT_TRUE(sim::writeDiskFile(kIniPath, old));
  mValFont = 3;
  realRename = sys().rename;
  sys().rename = watchedRename;
  saveINISettings();
  sys().rename = realRename;
  EXPECT_EQ(renamedFrom, std::string(kIniPath) + ".new");
  EXPECT_EQ(renamedTo, kIniPath);
  EXPECT_EQ(oldTextAtRename, old) << "the old file stays until the new one is complete";
  EXPECT_EQ(newTextAtRename, diskFile(kIniPath));
  EXPECT_NE(diskFile(kIniPath).find("FontSize=3\r\n"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(sim::hostPath(std::string(kIniPath) + ".new")));
}

TEST_F(SettingsTest, SaveThatCannotRenameKeepsTheOldFile) {
  const std::string old = "FontSize=0\r\n";
  ASSERT_TRUE(sim::writeDiskFile(kIniPath, old));
  mValFont = 3;
  realRename = sys().rename;
  sys().rename = [](const char*, const char*) { return -1; };
  saveINISettings();
  sys().rename = realRename;
  EXPECT_EQ(diskFile(kIniPath), old);
  EXPECT_FALSE(std::filesystem::exists(sim::hostPath(std::string(kIniPath) + ".new")))
      << "the new file is removed";
}

// With all 16 places of the directory stack taken, code that keeps the
// current directory must not take the caller's saved directory.
TEST_F(SettingsTest, AFullDirectoryStackKeepsTheCallersSavedDirectories) {
  const struct {
    const char* what;
    void (*run)();
  } cases[] = {
      {"load", [] { loadINISettings(); }},
      {"save", [] { saveINISettings(); }},
      {"DST.ini", [] { DST_GetDefaultDSTRule(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sim::setCurrentDir("/DataFiles");
    for (int i = 0; i < 15; i++) ASSERT_EQ(HDD_TAP_PushDir(), 1);
    sim::setCurrentDir("/ProgramFiles/Settings");
    ASSERT_EQ(HDD_TAP_PushDir(), 1);
    sim::setCurrentDir("/ProgramFiles");
    c.run();
    EXPECT_EQ(currentDir(), "/ProgramFiles");
    ASSERT_EQ(HDD_TAP_PopDir(), 1);
    EXPECT_EQ(currentDir(), "/ProgramFiles/Settings") << "the 16th saved directory is still there";
    for (int i = 0; i < 15; i++) HDD_TAP_PopDir();
  }
}

TEST_F(SettingsTest, StartUpLoadsTheSettings) {
  ASSERT_TRUE(sim::writeDiskFile(kIniPath, "LoggingLevel=4\r\nFontSize=1\r\n"));
  ASSERT_TRUE(startPlugin());
  EXPECT_EQ(mValLogging, 4);
  EXPECT_EQ(mValFont, 1);
  EXPECT_NE(log().find(" Loaded configuration from INI file.\r\n"), std::string::npos) << log();
}

}  // namespace
