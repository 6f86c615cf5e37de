// The guide overlay on the simulated screen: pixels at places the layout
// fixes, for a recording whose records and playback position are known.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/globals.h"
#include "overlay/display.h"
#include "overlay/geometry.h"
#include "overlay/overlay_keys.h"
#include "overlay/overlay_state.h"
#include "playback/loader.h"
#include "sim/screen.h"
#include "tests/playback/loader_fixture.h"

namespace {

using loadertest::record;

constexpr std::uint32_t kSelectedLower = 0xFFD89B29;
constexpr std::uint32_t kInside = 0xFF404040;
constexpr std::uint32_t kOutside = 0xFF808080;
constexpr std::uint32_t kNotch = 0xFF9D080D;
constexpr std::uint32_t kBar = 0xFFFA8B12;
constexpr std::uint32_t kHeader = 0xFF202020;

class OverlayScreenTest : public loadertest::LoaderTest {
 protected:
  // "Film": 20:00 for 60 minutes, 6000 blocks. The film began at 19:55 (before
  // the recording), the news at 20:30, seen at block 3000 after 1800 s.
  // Playback stands at block 3000: the news plays and is selected.
  void SetUp() override {
    LoaderTest::SetUp();
    EventRecord news = record(t(30), t(60), 3000, 1800, 2, "Tagesschau");
    std::string text;
    for (int line = 1; line <= 40; ++line) text += "Meldung " + std::to_string(line) + ".\n";
    std::snprintf(news.text, sizeof news.text, "%s", text.c_str());
    news.textlength = static_cast<word>(text.size());
    writeEvlg(makeRecording("Film", t(0), 60, 6000),
              {record(t(-5), t(30), 10, 1, 1, "Der Kurzfilm"), news});
    std::string error;
    ASSERT_TRUE(sim::playerStart(std::string(loadertest::kDataFiles) + "Film.rec", &error));
    ASSERT_TRUE(sim::playerJump(3000, &error)) << error;
    loaderOpenOverlay = displayEvLogue;
    ASSERT_EQ(checkPlayback(), 1);
    ASSERT_EQ(gDisplayActive, 1);
    screen_ = sim::composeScreen();
  }

  std::uint32_t at(int x, int y) const { return screen_[y * sim::kScreenWidth + x]; }

  // Left edge and width of a programme's cell on the 65-minute axis (19:55-21:00).
  int cellX(int minutesFromAxisStart) const {
    return geoTextX + minutesFromAxisStart * geoTextWidth / 65;
  }
  int cellW(int minutes) const { return minutes * geoTextWidth / 65; }

  std::vector<std::uint32_t> screen_;
};

TEST_F(OverlayScreenTest, StripShowsSelectedInsideAndOutsideProgrammes) {
  ASSERT_EQ(gINFcurrentRec, 1);
  const int lowerBand = geoBlockY + 60;  // below the name lines
  // The news: selected.
  EXPECT_EQ(at(cellX(35) + cellW(30) / 2, lowerBand), kSelectedLower);
  // The film began before the recording: grey.
  EXPECT_EQ(at(cellX(0) + cellW(35) / 2, lowerBand), kOutside);

  gINFcurrentRec = 0;
  displaySelectedINF();
  screen_ = sim::composeScreen();
  EXPECT_EQ(at(cellX(0) + cellW(35) / 2, lowerBand), kSelectedLower);
  EXPECT_EQ(at(cellX(35) + cellW(30) / 2, lowerBand), kInside);  // wholly inside the recording
}

TEST_F(OverlayScreenTest, NotchStandsAtThePlaybackPositionOnTheRecordingBar) {
  // The recording bar starts 5 minutes into the axis and lasts 60; playback
  // is 1800 of 3600 seconds in.
  const int rx = 5 * geoTextWidth / 65;
  const int rw = 60 * geoTextWidth / 65;
  const int notch = geoTextX + rx + rw * 1800 / 3600;
  EXPECT_EQ(at(notch, geoProgressBarY + 5), kNotch);
  EXPECT_EQ(at(notch - 3, geoProgressBarY + 5), kBar);
  EXPECT_EQ(at(geoTextX + rx + 2, geoProgressBarY + 5), kBar);
}

TEST_F(OverlayScreenTest, ArchiveIndicatorOnlyForRecordsFromTheArchive) {
  auto indicatorPixels = [&] {
    int drawn = 0;
    for (int y = geoArchiveY; y < geoArchiveY + 20; ++y)
      for (int x = geoArchiveX; x < geoArchiveX + 22; ++x) drawn += at(x, y) != kHeader;
    return drawn;
  };
  EXPECT_EQ(indicatorPixels(), 0);
  gHasArchive = 1;
  displayEvLogue();  // a redraw of the open overlay
  screen_ = sim::composeScreen();
  EXPECT_GT(indicatorPixels(), 40);
}

TEST_F(OverlayScreenTest, ScrollingStaysWithinTheRenderedDetails) {
  // The news' 40 lines of text reach below the window.
  ASSERT_GT(gDisplayMaxTextHeight, 40 * geoFontHeight);
  const int last = gDisplayMaxTextHeight - geoDetailsHeight;
  keypressDisplayScrollUp(0, 0, 0);
  EXPECT_EQ(gDisplayScrollStart, 0);
  keypressDisplayScrollDown(0, 0, 0);
  EXPECT_EQ(gDisplayScrollStart, 51);
  for (int i = 0; i < 40; ++i) keypressDisplayScrollDown(0, 0, 0);
  EXPECT_EQ(gDisplayScrollStart, last);

  // The film's short details still fill a 314-row canvas, shorter than the
  // window: nothing to scroll.
  keypressDisplayNext(0, 0, 0);
  EXPECT_EQ(gDisplayMaxTextHeight, 314);
  keypressDisplayScrollDown(0, 0, 0);
  EXPECT_EQ(gDisplayScrollStart, 0);
}

}  // namespace
