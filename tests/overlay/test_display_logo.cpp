// The channel logo in the guide's header: from the cache, from a JPEG, or none;
// the separator and the header text follow it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/geometry.h"
#include "config/settings.h"
#include "core/globals.h"
#include "overlay/display.h"
#include "playback/loader.h"
#include "sim/jpeg.h"
#include "sim/logo_pictures.h"
#include "sim/screen.h"
#include "tests/playback/loader_fixture.h"

namespace {

using loadertest::record;

// Root of the logo cache; putLogo writes one file per style folder under it. The log reports these
// paths without the /mnt/hd prefix.
constexpr char kLogos[] = "/mnt/hd/ProgramFiles/Settings/Logos/";
constexpr std::uint32_t kBlue = 0xFF1450A0;
constexpr std::uint32_t kRed = 0xFFA01414;
// Header background: a logo or separator pixel of this colour means nothing was drawn there.
constexpr std::uint32_t kHeader = 0xFF202020;
constexpr std::uint32_t kSeparator = 0xFF464646;

class HeaderLogoTest : public loadertest::LoaderTest {
 protected:
  // Builds the one-record recording, starts playback and lets checkPlayback open the overlay, so
  // logo files must already be written when this runs; the screen is captured once, at the end.
  void open() {
    // Logging level 2 is set before opening; the tests then read the logo lookup lines from log().
    mValLogging = 2;
    writeEvlg(makeRecording("Film", t(0), 60, 6000), {record(t(0), t(60), 10, 1, 1, "Film")});
    std::string error;
    ASSERT_TRUE(sim::playerStart(std::string(loadertest::kDataFiles) + "Film.rec", &error));
    loaderOpenOverlay = displayEvLogue;
    ASSERT_EQ(checkPlayback(), 1);
    screen_ = sim::composeScreen();
  }
  // A single-colour 54x34 logo, named after the lower-cased, space-free form of the channel name
  // that the log reports ('Das Erste' becomes 'daserste').
  void putLogo(const std::string& folder, std::uint32_t color) {
    ASSERT_TRUE(
        sim::writeDiskFile(kLogos + folder + "/daserste.qtl",
                           sim::logoFileImage(54, 34, sim::logoPicture(54, 34, color, ""))));
  }
  std::uint32_t at(int x, int y) const { return screen_[y * sim::kScreenWidth + x]; }
  // A pixel inside the logo's box, off its frame.
  std::uint32_t logoPixel() const {
    // The box is centred on the header, its top half the 34-pixel logo height above the middle; 4
    // pixels in on each axis clears the frame. With geoHeadY 3 and geoHeadHeight 45 the top is 3 +
    // 22 - 17 = 8 and the sampled row is 12.
    return at(geoTextX + 1 + 4, geoHeadY + geoHeadHeight / 2 - 17 + 4);
  }
  // Just right of the 54-pixel logo box; it stays header-coloured when no logo is drawn.
  std::uint32_t separatorPixel() const { return at(geoTextX + 58, geoHeadY + 5); }

  std::vector<std::uint32_t> screen_;
};

TEST_F(HeaderLogoTest, CachedLogoOfTheSettingsStyle) {
  putLogo("trans-black/169", kBlue);  // style 4: DisplayLogos 1
  putLogo("3pg/169", kRed);           // style 0: DisplayLogos 2
  open();
  EXPECT_EQ(logoPixel(), kBlue);
  EXPECT_EQ(separatorPixel(), kSeparator);
  EXPECT_NE(log().find("Using channel name 'Das Erste' to get logo name 'daserste'."),
            std::string::npos);
  EXPECT_NE(log().find("Using LogoManager logo."), std::string::npos);
}

TEST_F(HeaderLogoTest, SecondStyleWithDisplayLogos2) {
  putLogo("trans-black/169", kBlue);
  putLogo("3pg/169", kRed);
  mValDisplayLogos = 2;
  open();
  EXPECT_EQ(logoPixel(), kRed);
}

TEST_F(HeaderLogoTest, NoLogoWhenSwitchedOff) {
  putLogo("trans-black/169", kBlue);
  mValDisplayLogos = 0;
  open();
  EXPECT_EQ(logoPixel(), kHeader);
  EXPECT_EQ(separatorPixel(), kHeader);
  // The search is case-sensitive on lower-case 'logo', which every lookup line checked in this
  // file contains, so with logos off no lookup is logged at all.
  EXPECT_EQ(log().find("logo"), std::string::npos);
}

TEST_F(HeaderLogoTest, JpegWhenTheCacheHasNone) {
  std::string jpeg;
  // JPEG is lossy, so the colour below is checked within 4 per channel rather than exactly.
  ASSERT_TRUE(sim::jpegEncode(std::vector<std::uint32_t>(20 * 10, 0xFFE07000), 20, 10, &jpeg));
  // The channel name's JPEG in the second folder; the lower-cased one would come later.
  ASSERT_TRUE(sim::writeDiskFile("/mnt/hd/PhotoFiles/Logos/Das Erste.jpg", jpeg));
  open();
  const std::uint32_t pixel = logoPixel();
  EXPECT_NEAR(static_cast<int>((pixel >> 16) & 0xFF), 0xE0, 4);
  EXPECT_NEAR(static_cast<int>((pixel >> 8) & 0xFF), 0x70, 4);
  EXPECT_EQ(separatorPixel(), kSeparator);
  const std::string text = log();
  EXPECT_NE(text.find("Searching for logo '/ProgramFiles/Settings/Logos/daserste.jpg'."),
            std::string::npos);
  EXPECT_NE(text.find("Using JPEG logo '/PhotoFiles/Logos/Das Erste.jpg'."), std::string::npos);
}

TEST_F(HeaderLogoTest, NoLogoAnywhere) {
  open();
  EXPECT_EQ(logoPixel(), kHeader);
  EXPECT_EQ(separatorPixel(), kHeader);
  EXPECT_NE(log().find("No logo found for 'Das Erste'."), std::string::npos);
}

}  // namespace
