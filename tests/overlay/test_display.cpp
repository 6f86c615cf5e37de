// The guide overlay on the simulated screen: pixels at places the layout
// fixes, for a recording whose records and playback position are known.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "config/geometry.h"
#include "config/settings.h"
#include "core/globals.h"
#include "overlay/display.h"
#include "overlay/overlay_keys.h"
#include "overlay/overlay_state.h"
#include "overlay/popdown.h"
#include "platform/keys.h"
#include "platform/tap_api.h"
#include "playback/loader.h"
#include "sim/inf_file.h"
#include "sim/screen.h"
#include "spine/tap_entry.h"
#include "tests/playback/loader_fixture.h"

namespace {

using loadertest::record;

constexpr std::uint32_t kSelectedLower = 0xFFD89B29;
constexpr std::uint32_t kInside = 0xFF404040;
constexpr std::uint32_t kOutside = 0xFF808080;
constexpr std::uint32_t kNotch = 0xFF9D080D;
constexpr std::uint32_t kBar = 0xFFFA8B12;
constexpr std::uint32_t kHeader = 0xFF202020;

class LoaderThumbnailTest : public loadertest::LoaderTest {};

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

// The recording's thumbnail under the film's short details: framed, with the
// image's own pixels, unless the setting hides thumbnails.
TEST_F(LoaderThumbnailTest, ThumbnailIsFramedUnderTheDetailsUnlessHidden) {
  for (const int hide : {0, 1}) {
    SCOPED_TRACE(hide);
    sim::InfHeader header;
    header.startTime = t(0);
    header.recordedSeconds = 3600;
    header.channelName = "Das Erste";
    header.thumbnails = 1;
    const std::string image = sim::infHeaderImage(header);
    const std::string media = std::string(loadertest::kDataFiles) + "Thumb.rec";
    ASSERT_TRUE(sim::writeDiskFile(media, std::string(9028 * 100, '\0')));
    ASSERT_TRUE(sim::writeDiskFile(media + ".inf", image));
    writeEvlg(sim::inodeOf(sim::hostPath(media + ".inf")), {record(t(0), t(60), 10, 1, 1, "Film")});
    std::string error;
    ASSERT_TRUE(sim::playerStart(media, &error)) << error;
    mValHideThumbnails = hide;
    loaderOpenOverlay = displayEvLogue;
    ASSERT_EQ(checkPlayback(), 1);
    const std::vector<std::uint32_t> screen = sim::composeScreen();
    auto at = [&](int x, int y) { return screen[y * sim::kScreenWidth + x]; };
    // The frame's left column lies 5 pixels into the details, below the
    // text lines; the image starts 2 pixels inside the frame.
    const int frameX = geoX + 2 + 5;
    int frameY = -1;
    for (int y = geoDetailsY; y < geoDetailsY + geoDetailsHeight && frameY < 0; ++y)
      if (at(frameX, y) == 0xFF404040u) frameY = y;
    std::uint32_t first = 0;
    std::memcpy(&first, image.data() + sim::kInfThumbnails, sizeof first);
    if (hide == 0) {
      ASSERT_GT(frameY, geoDetailsY + 3 * geoFontHeight);  // below name, date and texts
      EXPECT_EQ(at(frameX + 2, frameY + 2), first);
      std::uint32_t last = 0;
      std::memcpy(&last, image.data() + sim::kInfThumbnails + (155 * 196 + 195) * 4, sizeof last);
      EXPECT_EQ(at(frameX + 2 + 195, frameY + 2 + 155), last);
    } else {
      EXPECT_EQ(frameY, -1);
    }
    keypressDisplayPopDown(RKEY_Exit, 0, 0);
    TAP_EventHandler(EVT_IDLE, 0, 0);
    ASSERT_TRUE(sim::playerStop(&error)) << error;
  }
}

TEST(OverlayClose, ExitOkAndStopCloseAtOnceOtherKeysAfterTheDelay) {
  const struct {
    dword key;
    int flag;
  } cases[] = {{RKEY_Exit, 2}, {RKEY_Ok, 2},   {RKEY_Stop, 2},
               {RKEY_Next, 1}, {RKEY_Info, 1}, {RKEY_F3, 1}};
  for (const auto& c : cases) {
    gPopDownFlag = 0;
    keypressDisplayPopDown(c.key, 0, 0);
    EXPECT_EQ(gPopDownFlag, c.flag) << std::hex << c.key;
  }
  gPopDownFlag = 0;
}

}  // namespace
