// The list menu and the message box on the simulated screen: movement,
// wrapping and paging, button limits, the box's layout, and what the box
// leaves behind. Screenshots in build/test-out/<test>/screenshots/.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "graphics/builtin_graphics.h"
#include "menu/osdmenu.h"
#include "platform/keys.h"
#include "platform/tap_api.h"
#include "sim/disk.h"
#include "sim/screen.h"
#include "tests/testlib/receiver_fixture.h"

namespace {

constexpr int kBoxX = 170, kBoxY = 193;  // the box centred on the screen
// Colour of an unselected message-box button; the layout checks below look for its edges.
constexpr std::uint32_t kUnselectedButton = 0xFF242424;

class OSDMenuTest : public ReceiverTest {
 protected:
  void SetUp() override {
    ReceiverTest::SetUp();
    ASSERT_TRUE(startPlugin());
  }
  void TearDown() override {
    OSDMenuMessageBoxDestroyNoOSDUpdate();
    OSDMenuDestroyNoOSDUpdate();
    ReceiverTest::TearDown();
  }

  // A menu of `count` items named "Item N"; `unselectable` lists indices that cannot be chosen.
  void makeMenu(int count, int wrap, bool arrows = false, std::vector<int> unselectable = {}) {
    // Each item's ID is its index, which later tests use to find items.
    OSDMenuInitialize(0, 1, 1, wrap, "Left", "Right title");
    for (int i = 0; i < count; i++) {
      bool selectable = true;
      for (int u : unselectable) selectable = selectable && u != i;
      const std::string name = "Item " + std::to_string(i + 1);
      ASSERT_EQ(OSDMenuItemAdd(name.c_str(), "value", nullptr, nullptr, selectable ? 1 : 0,
                               arrows ? 1 : 0, i),
                1);
    }
    OSDMenuUpdate(0);
  }

  // Offers a key; the menu's answer, and whether param1 was cleared.
  int key(dword code, bool* cleared = nullptr) {
    word ev = 0x0100;
    dword p1 = code, p2 = 0;
    const int used = OSDMenuEvent(&ev, &p1, &p2);
    // The menu clears param1 when it consumes a key; left untouched, the key stays for the caller.
    if (cleared != nullptr) *cleared = p1 == 0;
    return used;
  }

  // Reads the screen captured by the last grab(), row-major, so it is stale until grab() is called
  // again.
  std::uint32_t at(int x, int y) const { return screen_[y * sim::kScreenWidth + x]; }
  void grab() { screen_ = sim::composeScreen(); }
  void screenshot(const char* name) {
    std::string error;
    EXPECT_TRUE(sim::saveScreenshot(receiver().outDir + "/screenshots/" + name, &error)) << error;
  }

  std::vector<std::uint32_t> screen_;
};

TEST_F(OSDMenuTest, SeventeenItemsShowTenLinesAndScrollByOne) {
  makeMenu(17, 0);
  EXPECT_EQ(Menu[0].CurrentTopIndex, 0);
  grab();
  const std::vector<std::uint32_t> knobAtTop = screen_;
  screenshot("menu.png");
  // Ten lines are visible, so nine presses reach the bottom line with the top unchanged. The tenth
  // press scrolls by one.
  for (int i = 0; i < 9; i++) ASSERT_EQ(key(RKEY_Down), 1);
  EXPECT_EQ(OSDMenuGetCurrentItem(), 9);
  EXPECT_EQ(Menu[0].CurrentTopIndex, 0);
  ASSERT_EQ(key(RKEY_Down), 1);
  EXPECT_EQ(OSDMenuGetCurrentItem(), 10);
  EXPECT_EQ(Menu[0].CurrentTopIndex, 1);
  grab();
  // The knob has moved down by 10 x 321 / 16 = 200 rows.
  EXPECT_NE(at(665, 120), knobAtTop[120 * sim::kScreenWidth + 665]);
  // A row 10 below the knob's old top (108) now matches the same row 200 rows lower.
  EXPECT_EQ(at(665, 108 + 200 + 10), knobAtTop[(108 + 10) * sim::kScreenWidth + 665]);
}

TEST_F(OSDMenuTest, UpAndDownWrapOrStopAtTheEnds) {
  const struct {
    int wrap;
    int start;
    dword key;
    int expected;
  } cases[] = {
      {1, 0, RKEY_Up, 16},    {0, 0, RKEY_Up, 0},   {1, 16, RKEY_Down, 0},
      {0, 16, RKEY_Down, 16}, {0, 3, RKEY_Down, 5},  // item 4 (index 4) cannot be chosen
      {0, 5, RKEY_Up, 3},
  };
  for (const auto& c : cases) {
    makeMenu(17, c.wrap, false, {4});
    Menu[0].CurrentSelection = c.start;
    EXPECT_EQ(key(c.key), 1);
    EXPECT_EQ(OSDMenuGetCurrentItem(), c.expected)
        << "wrap " << c.wrap << " from " << c.start << " key " << std::hex << c.key;
  }
}

TEST_F(OSDMenuTest, PagesMoveToTheVisibleEdgeThenTenFurther) {
  const struct {
    int wrap;
    int start;
    int top;
    dword key;
    int expected;
  } cases[] = {
      {0, 0, 0, RKEY_ChDown, 9},    {0, 9, 0, RKEY_ChDown, 19},   {0, 19, 10, RKEY_ChDown, 24},
      {0, 24, 15, RKEY_ChDown, 24}, {1, 24, 15, RKEY_VolDown, 0}, {0, 24, 15, RKEY_ChUp, 15},
      {0, 15, 15, RKEY_VolUp, 5},   {0, 3, 0, RKEY_ChUp, 0},      {0, 0, 0, RKEY_ChUp, 0},
      {1, 0, 0, RKEY_ChUp, 24},     {0, 0, 0, RKEY_Right, 9},     {0, 9, 0, RKEY_Left, 0},
  };
  for (const auto& c : cases) {
    makeMenu(25, c.wrap);
    Menu[0].CurrentSelection = c.start;
    Menu[0].CurrentTopIndex = c.top;
    EXPECT_EQ(key(c.key), 1);
    EXPECT_EQ(OSDMenuGetCurrentItem(), c.expected)
        << "wrap " << c.wrap << " from " << c.start << " key " << std::hex << c.key;
  }
}

TEST_F(OSDMenuTest, LeftAndRightBelongToTheCallerWhenItemsHaveValueArrows) {
  makeMenu(12, 0, true);
  bool cleared = true;
  // With value arrows, Left and Right return 0 and keep param1, leaving them to the caller; the
  // selection does not move.
  EXPECT_EQ(key(RKEY_Left, &cleared), 0);
  EXPECT_FALSE(cleared);
  EXPECT_EQ(key(RKEY_Right, &cleared), 0);
  EXPECT_EQ(OSDMenuGetCurrentItem(), 0);
  EXPECT_EQ(key(RKEY_Ok, &cleared), 0);
  // Ok is not handled by the menu either, and is recorded as the last unprocessed key.
  EXPECT_EQ(LastUnprocessedOSDMenuKey, static_cast<dword>(RKEY_Ok));
  EXPECT_EQ(key(RKEY_ChDown, &cleared), 1);
  EXPECT_TRUE(cleared);
  EXPECT_EQ(OSDMenuGetCurrentItem(), 9);
}

TEST_F(OSDMenuTest, ItemsAndButtonsRefuseWhatTheyCannotHold) {
  OSDMenuInitialize(0, 1, 1, 0, nullptr, nullptr);
  // Empty and null item names are refused.
  EXPECT_EQ(OSDMenuItemAdd("", "v", nullptr, nullptr, 1, 0, 0), 0);
  EXPECT_EQ(OSDMenuItemAdd(nullptr, "v", nullptr, nullptr, 1, 0, 0), 0);
  // Items grow beyond the first 30.
  for (int i = 0; i < 45; i++) ASSERT_EQ(OSDMenuItemAdd("n", "v", nullptr, nullptr, 1, 0, i), 1);
  EXPECT_EQ(OSDMenuGetNrItems(), 45);
  EXPECT_EQ(Menu[0].Item[44].ID, 44);
  // With 45 items, 45 and -1 are out of range, and a null value is refused.
  EXPECT_EQ(OSDMenuItemModifyValue(45, "x"), 0);
  EXPECT_EQ(OSDMenuItemModifyValue(-1, "x"), 0);
  EXPECT_EQ(OSDMenuItemModifyValue(0, nullptr), 0);
  EXPECT_EQ(OSDMenuItemModifyValue(44, "new"), 1);
  EXPECT_STREQ(Menu[0].Item[44].Value, "new");

  const struct {
    int line;
    int icon;
    const char* text;
    int result;
  } buttons[] = {
      {0, ST_ButtonExit, "Exit", 0},
      {4, ST_ButtonExit, "Exit", 0},
      {1, 0, "None", 0},
      {1, 58, "None", 0},
      {1, ST_ButtonExit, nullptr, 0},
      {1, ST_ButtonExit, "Exit", 1},
      {3, ST_ButtonRecord, "Save", 1},
  };
  for (const auto& b : buttons)
    EXPECT_EQ(OSDMenuButtonAdd(b.line, b.icon, nullptr, b.text), b.result) << "line " << b.line;
  EXPECT_EQ(OSDMenuButtonAdd(2, kMenuIconCallerGraphic, &_archiveGd, "Own"), 1);
  EXPECT_EQ(Menu[0].Buttons[1][0].pButtonGd, &_archiveGd);
  EXPECT_EQ(Menu[0].NrButtons[0], 1);
  EXPECT_EQ(Menu[0].Buttons[0][0].X, 55u);
  EXPECT_EQ(Menu[0].Buttons[0][0].Y, 487u);
  EXPECT_EQ(Menu[0].Buttons[2][0].Y, 535u);
  EXPECT_GT(Menu[0].ButtonXStart[0], 55 + 40 + 8);  // icon, text and the gap
}

TEST_F(OSDMenuTest, IconNumbersNameTheKeys) {
  // Icon 0 and icon 58 have no graphic. Icon 57 returns the caller's own graphic pointer.
  EXPECT_EQ(OSDMenuGetIconPointer(0, nullptr), nullptr);
  EXPECT_EQ(OSDMenuGetIconPointer(17, nullptr), &_Button_exit_Gd);
  EXPECT_EQ(OSDMenuGetIconPointer(23, nullptr), &_Button_info_Gd);
  EXPECT_EQ(OSDMenuGetIconPointer(31, nullptr), &_Button_ok_Gd);
  EXPECT_EQ(OSDMenuGetIconPointer(38, nullptr), &_Button_record_Gd);
  EXPECT_EQ(OSDMenuGetIconPointer(55, nullptr), &_Button_yellow_Gd);
  EXPECT_EQ(OSDMenuGetIconPointer(57, &_archiveGd), &_archiveGd);
  EXPECT_EQ(OSDMenuGetIconPointer(58, &_archiveGd), nullptr);
}

TEST_F(OSDMenuTest, MessageBoxCentresThreeButtonsAndKeepsTheSelectionInRange) {
  OSDMenuMessageBoxInitialize("Prepare for Archive", "Copy the records\ninto the recording?");
  for (const char* b : {"Yes", "No", "Cancel", "Four", "Five", "Six"})
    OSDMenuMessageBoxButtonAdd(b);
  // At most five buttons are kept, and a new Initialize starts with none.
  EXPECT_EQ(MessageBox.NrButtons, 5u);  // the sixth is ignored
  OSDMenuMessageBoxInitialize("Prepare for Archive", "Copy the records\ninto the recording?");
  for (const char* b : {"Yes", "No", "Cancel"}) OSDMenuMessageBoxButtonAdd(b);
  OSDMenuMessageBoxButtonSelect(1);
  OSDMenuMessageBoxShow();
  ASSERT_EQ(OSDMenuMessageBoxIsShown(), 1);
  grab();
  screenshot("messagebox.png");
  // Buttons 0 and 2 (unselected) are 100-wide boxes centred at 95 and 285 (their inner
  // edges meet the selected graphic of button 1, centred at 190).
  const int y = kBoxY + 122;
  EXPECT_EQ(at(kBoxX + 95 - 50, y), kUnselectedButton);
  EXPECT_NE(at(kBoxX + 95 - 51, y), kUnselectedButton);
  EXPECT_EQ(at(kBoxX + 285 + 49, y), kUnselectedButton);
  EXPECT_NE(at(kBoxX + 285 + 50, y), kUnselectedButton);
  EXPECT_NE(at(kBoxX + 190 - 49, y), kUnselectedButton);

  // A selection beyond the buttons, 7 or 3 with three buttons, is ignored and keeps 1.
  OSDMenuMessageBoxButtonSelect(7);
  EXPECT_EQ(OSDMenuMessageBoxLastButton(), 1);
  OSDMenuMessageBoxButtonSelect(3);
  EXPECT_EQ(OSDMenuMessageBoxLastButton(), 1);
  OSDMenuMessageBoxButtonSelect(2);
  EXPECT_EQ(OSDMenuMessageBoxLastButton(), 2);
}

TEST_F(OSDMenuTest, MessageBoxKeysStayOrScrollOverAndCloseWithOkOrExit) {
  const struct {
    int scrollOver;
    dword key;
    int start;
    int expected;
  } cases[] = {
      {0, RKEY_Right, 1, 1}, {1, RKEY_Right, 1, 0}, {0, RKEY_Left, 0, 0},
      {1, RKEY_Left, 0, 1},  {0, RKEY_Right, 0, 1}, {0, RKEY_Left, 1, 0},
  };
  for (const auto& c : cases) {
    OSDMenuMessageBoxInitialize("Remember", "Keep this position?");
    MessageBoxAllowScrollOver = c.scrollOver;
    OSDMenuMessageBoxButtonAdd("Yes");
    OSDMenuMessageBoxButtonAdd("No");
    OSDMenuMessageBoxButtonSelect(c.start);
    OSDMenuMessageBoxShow();
    EXPECT_EQ(key(c.key), 1);
    EXPECT_EQ(OSDMenuMessageBoxLastButton(), c.expected) << c.scrollOver << " " << c.start;
  }
  // The last case left button 0 selected; Ok closes the box and keeps 0 as the result.
  EXPECT_EQ(key(RKEY_Ok), 1);
  EXPECT_EQ(OSDMenuMessageBoxIsShown(), 0);
  EXPECT_EQ(OSDMenuMessageBoxLastButton(), 0);

  OSDMenuMessageBoxInitialize("Remember", "Keep this position?");
  OSDMenuMessageBoxButtonAdd("Yes");
  OSDMenuMessageBoxShow();
  EXPECT_EQ(key(RKEY_Exit), 1);
  EXPECT_EQ(OSDMenuMessageBoxIsShown(), 0);
  // Exit closes the box with -1 as the result.
  EXPECT_EQ(OSDMenuMessageBoxLastButton(), -1);
  EXPECT_EQ(key(RKEY_Ok), 0);  // nothing open any more
}

TEST_F(OSDMenuTest, MessageBoxWithoutButtonsShowsNothing) {
  OSDMenuMessageBoxInitialize("Title", "Text");
  // Show refuses a box with no buttons.
  OSDMenuMessageBoxShow();
  EXPECT_EQ(OSDMenuMessageBoxIsShown(), 0);
}

TEST_F(OSDMenuTest, MessageBoxOverAMenuPutsBackWhatItCovered) {
  makeMenu(12, 0);
  grab();
  const std::vector<std::uint32_t> before = screen_;
  // CR LF and a lone CR both break lines in the text.
  OSDMenuMessageBoxInitialize("Saved", "Line one\r\nLine two\rLine three");
  OSDMenuMessageBoxButtonAdd("OK");
  OSDMenuMessageBoxShow();
  grab();
  screenshot("messagebox-over-menu.png");
  EXPECT_NE(screen_, before);
  // The box's region is gone, and the menu region under it is as it was.
  OSDMenuMessageBoxDestroyNoOSDUpdate();
  grab();
  // Pixel-for-pixel equal: destroying the box restores the menu area it covered.
  EXPECT_EQ(screen_, before);
  // Down still moves the menu; it redraws only the list.
  EXPECT_EQ(key(RKEY_Down), 1);
  EXPECT_EQ(OSDMenuGetCurrentItem(), 1);
}

TEST_F(OSDMenuTest, OnlyDirtyPartsAreRedrawn) {
  makeMenu(5, 0);
  // Paint over the title and the list; an update with nothing dirty leaves both.
  TAP_Osd_FillBox(OSDRgn, 400, 40, 10, 10, 0xFF00FF00);
  TAP_Osd_FillBox(OSDRgn, 200, 300, 10, 10, 0xFF00FF00);
  OSDMenuUpdate(0);
  grab();
  EXPECT_EQ(at(405, 45), 0xFF00FF00u);
  EXPECT_EQ(at(205, 305), 0xFF00FF00u);
  // A new value makes the list dirty, not the title.
  OSDMenuItemModifyValue(0, "changed");
  OSDMenuUpdate(0);
  grab();
  EXPECT_EQ(at(405, 45), 0xFF00FF00u);
  EXPECT_NE(at(205, 305), 0xFF00FF00u);
}

TEST_F(OSDMenuTest, AMissingFontFileIsShownWithTheBuiltInFontForFiveSeconds) {
  // With the font file deleted, the menu opens a warning window in a second region and draws its
  // text with the built-in font.
  ASSERT_EQ(::unlink(sim::hostPath("/mnt/hd/ProgramFiles/Settings/Fonts/Calibri_14.ufnt").c_str()),
            0);
  makeMenu(3, 0);
  ASSERT_NE(MissingFontOSDRgn, 0);
  grab();
  screenshot("missing-font.png");
  // The window lies over the menu near the top of the screen, and its texts
  // are drawn: light pixels on the box's dark inside.
  EXPECT_EQ(sim::shownRegionCount(), 2);
  int textPixels = 0;
  for (int y = 40 + 55; y < 40 + 110; y++)
    for (int x = kBoxX + 10; x < kBoxX + 370; x++)
      if ((at(x, y) & 0xFF) > 0x80) textPixels++;
  EXPECT_GT(textPixels, 200);
  // 490 ticks keep the window and 510 remove it, so the five-second limit falls between them;
  // afterwards only the menu's region is shown.
  advance(490);
  EXPECT_NE(MissingFontOSDRgn, 0);
  advance(20);
  EXPECT_EQ(MissingFontOSDRgn, 0) << "gone after five seconds";
  EXPECT_EQ(sim::shownRegionCount(), 1);
}

}  // namespace
