// The configuration screen: the change rule of each line, saving, leaving
// without saving, the credits, and the way back to the guide.
#include <gtest/gtest.h>

#include <string>

#include "config/config_strings.h"
#include "config/geometry.h"
#include "config/settings.h"
#include "config_screen/config_screen.h"
#include "core/globals.h"
#include "core/keyhandler.h"
#include "menu/osdmenu.h"
#include "platform/keys.h"
#include "platform/tap_api.h"
#include "sim/screen.h"
#include "tests/testlib/receiver_fixture.h"

namespace {

// Tests the configuration screen on the simulated receiver, with the plugin already started. Each
// test opens the screen with doConfigScreen, moves the cursor with Down presses and checks the
// setting variables, the menu's value texts, the settings file on disk and the key-handler level.
// The tests expect Exit to keep changes in memory only, Record and Menu to also write them to the
// INI file, and Info to lay a credits region over the menu until OK.
constexpr const char* kIni = "/mnt/hd/ProgramFiles/Settings/Evlogue/Evlogue.ini";

class ConfigScreenTest : public ReceiverTest {
 protected:
  void SetUp() override {
    ReceiverTest::SetUp();
    ASSERT_TRUE(startPlugin());
  }
  void TearDown() override {
    // A test that ends with the screen still open has it closed through the Exit handler before
    // the receiver is torn down.
    if (gConfigActive) keypressConfigExit(RKEY_Exit, 0, 0);
    ReceiverTest::TearDown();
  }
  dword press(dword key) { return event(EVT_KEY, key, 0); }
  // The line must be a menu item, because the loop has no other way out.
  void toLine(int line) {
    while (OSDMenuGetCurrentItem() != line) press(RKEY_Down);
  }
  void screenshot(const char* name) {
    std::string error;
    EXPECT_TRUE(sim::saveScreenshot(receiver().outDir + "/screenshots/" + name, &error)) << error;
  }
};

// Each case forces the value, presses one key, and checks the new value and its text. For example,
// scan at 9 with Right wraps to 0 ("10 Sec"), font at 3 with Right stays at 3, and top border at
// 45 with Forward stops at 50.
TEST_F(ConfigScreenTest, EachLineChangesByItsRule) {
  const struct {
    int line;
    int* value;
    int start;
    dword key;
    int expected;
    const char* text;
  } cases[] = {
      {0, &mValScan, 9, RKEY_Right, 0, "10 Sec"},
      {0, &mValScan, 0, RKEY_Left, 9, "5 Min"},
      {0, &mValScan, 4, RKEY_Forward, 5, "1 Min"},
      {1, &mValHouse, 5, RKEY_Right, 0, "15 Min"},
      {1, &mValHouse, 4, RKEY_Left, 3, "1 Hour"},
      {2, &mValLogging, 0, RKEY_Rewind, 4, "Exhaustive, with polling"},
      {3, &mValActivation, 1, RKEY_Right, 0, "Immediate"},
      {3, &mValActivation, 0, RKEY_Left, 1, "Second press"},
      {4, &mValIcons, 2, RKEY_Right, 0, "Do nothing"},
      {5, &mValFont, 3, RKEY_Right, 3, "Large"},
      {5, &mValFont, 0, RKEY_Left, 0, "Tiny"},
      {6, &mValBorderTop, 45, RKEY_Forward, 50, "50"},
      {6, &mValBorderTop, 5, RKEY_Rewind, 0, "0"},
      {7, &mValBorderBottom, 50, RKEY_Right, 50, "50"},
      {9, &mValBorderRight, 20, RKEY_Left, 19, "19"},
      {10, &mValProgressFormat, 3, RKEY_Right, 0, "Percent Complete"},
      {10, &mValProgressFormat, 4, RKEY_Left, 3, "Time Remaining"},
      {11, &mValProgressType, 1, RKEY_Right, 0, "Total Recording"},
      {12, &mValTimeFormat, 0, RKEY_Rewind, 1, "12 Hour"},
      {13, &mValEPGDescriptions, 0, RKEY_Left, 2, "Use Australian descriptions"},
      {14, &mValAutoArchive, 0, RKEY_Forward, 1, "Yes"},
      {15, &mValHideThumbnails, 1, RKEY_Right, 0, "No"},
      {16, &mValDisplayLogos, 2, RKEY_Right, 0, "No"},
      {16, &mValDisplayLogos, 0, RKEY_Left, 2, "3PG -> JPEG"},
  };
  doConfigScreen();
  ASSERT_EQ(gConfigActive, 1);
  for (const auto& c : cases) {
    toLine(c.line);
    *c.value = c.start;
    // A return of 0 means the screen consumed the key and the firmware gets nothing.
    EXPECT_EQ(press(c.key), 0u);
    EXPECT_EQ(*c.value, c.expected) << "line " << c.line << " from " << c.start;
    EXPECT_STREQ(Menu[0].Item[c.line].Value, c.text) << "line " << c.line;
  }
  screenshot("config.png");
}

// Scan 12, house -1 and logging 5 have no text and show "Undefined". Font 9 keeps the text from
// font 1.
TEST_F(ConfigScreenTest, OptionTextsShowUndefinedOnlyForTheFirstThree) {
  mValScan = 12;
  mValHouse = -1;
  mValLogging = 5;
  mValFont = 1;
  updateConfigStrings(0);
  mValFont = 9;  // no text: the last one stays
  updateConfigStrings(0);
  EXPECT_STREQ(mStrScan, "Undefined");
  EXPECT_STREQ(mStrHouse, "Undefined");
  EXPECT_STREQ(mStrLogging, "Undefined");
  EXPECT_STREQ(mStrFont, "Small");
}

TEST_F(ConfigScreenTest, ExitKeepsTheChangesInMemoryButNotInTheFile) {
  mValFont = 2;
  mValBorderTop = 15;
  saveINISettings();
  const std::string file = diskFile(kIni);
  doConfigScreen();
  const int topBefore = geoY;
  const tFontData* fontBefore = geoFont;
  toLine(5);
  press(RKEY_Right);  // Large
  toLine(6);
  press(RKEY_Forward);  // 25
  press(RKEY_Exit);
  EXPECT_EQ(gConfigActive, 0);
  EXPECT_EQ(OSDRgn, 0);
  EXPECT_EQ(mValFont, 3);
  EXPECT_EQ(mValBorderTop, 25);
  // The top border went from 15 to 25, and the layout's top edge moved by the same 10.
  EXPECT_EQ(geoY, topBefore + 10);  // the layout follows at once
  EXPECT_NE(geoFont, fontBefore);
  // The file is byte for byte what it was before the screen opened.
  EXPECT_EQ(diskFile(kIni), file);
  EXPECT_TRUE(called("TAP_EnterNormal"));
  // The next opening shows the file's values again.
  doConfigScreen();
  EXPECT_EQ(mValFont, 2);
  EXPECT_STREQ(Menu[0].Item[5].Value, "Medium");
  EXPECT_STREQ(Menu[0].Item[6].Value, "15");
}

TEST_F(ConfigScreenTest, RecordAndMenuSaveAndClose) {
  // Each round lowers the top border by one and saves. The 13 expected afterwards shows that the
  // second round started from the value the first round saved.
  for (dword key : {RKEY_Record, RKEY_Menu}) {
    doConfigScreen();
    const sdword level = keyTable.level;
    toLine(6);
    press(RKEY_Left);
    press(key);
    EXPECT_EQ(gConfigActive, 0);
    // Closing the screen pops the key level that opening it pushed.
    EXPECT_EQ(keyTable.level, level - 1);
    EXPECT_NE(diskFile(kIni).find("BorderTop=" + std::to_string(mValBorderTop)), std::string::npos);
  }
  EXPECT_EQ(mValBorderTop, 13);
}

TEST_F(ConfigScreenTest, CreditsCoverTheMenuAndGiveItBack) {
  doConfigScreen();
  const auto menu = sim::composeScreen();
  press(RKEY_Info);
  EXPECT_NE(rgnCredit, 0);
  screenshot("credits.png");
  EXPECT_NE(sim::composeScreen(), menu);
  press(RKEY_Ok);
  EXPECT_EQ(rgnCredit, 0);
  // Removing the credits restores the composed screen exactly as it was.
  EXPECT_EQ(sim::composeScreen(), menu);
  EXPECT_EQ(gConfigActive, 1);  // still on the settings
}

TEST_F(ConfigScreenTest, ASecondOpeningIsIgnored) {
  doConfigScreen();
  const sdword level = keyTable.level;
  // The second call pushes no key level, so a single Exit closes the screen.
  doConfigScreen();
  EXPECT_EQ(keyTable.level, level);
  press(RKEY_Exit);
  EXPECT_EQ(gConfigActive, 0);
  EXPECT_EQ(keyTable.level, level - 1);
}

}  // namespace
