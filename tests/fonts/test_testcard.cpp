// A test card of the fonts and the scroll bar, saved as a screenshot of the
// simulated screen: build/test-out/FontTestCard.Draw/screenshots/testcard.png.
// Every compiled-in font and every font file, the three alignments, the three
// dots modes, text over a solid and over the existing background.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fonts/fm_font.h"
#include "fonts/fmuc_font.h"
#include "overlay/scrollbar.h"
#include "platform/tap_api.h"
#include "sim/screen.h"
#include "tests/testlib/receiver_fixture.h"

namespace {

class FontTestCard : public ReceiverTest {};

constexpr dword kPanel = 0xFF1A2230, kBox = 0xFF2E3A4E, kFrame = 0xFF6A7A90;
constexpr dword kWhite = 0xFFFFFFFF, kYellow = 0xFFFFD040, kGrey = 0xFFB8C0CC;

void frame(word r, dword x, dword y, dword w, dword h) {
  TAP_Osd_FillBox(r, x, y, w, 1, kFrame);
  TAP_Osd_FillBox(r, x, y + h - 1, w, 1, kFrame);
  TAP_Osd_FillBox(r, x, y, 1, h, kFrame);
  TAP_Osd_FillBox(r, x + w - 1, y, 1, h, kFrame);
}

TEST_F(FontTestCard, Draw) {
  const word r = TAP_Osd_Create(0, 0, 720, 576, 0, 0);
  ASSERT_NE(r, 0);
  TAP_Osd_FillBox(r, 0, 0, 720, 576, kPanel);

  // The compiled-in fonts, ISO 8859-1 text.
  const struct {
    const tFontData* font;
    const char* label;
  } fonts[] = {{&Calibri_12_FontData, "12"},
               {&Calibri_14_FontData, "14"},
               {&Calibri_16_FontData, "16"},
               {&Calibri_18_FontData, "18"}};
  dword y = 12;
  for (const auto& f : fonts) {
    const std::string text = std::string("Calibri ") + f.label +
                             ": The quick brown fox jumps over the lazy dog. 0123456789 "
                             "\xC0\xC9\xCE\xD5\xDC \xE0\xE9\xEE\xF5\xFC \xDF\xF1\xE7 \xA3\xA9\xBD";
    FM_PutString(r, 20, y, 700, text.c_str(), kWhite, 0, f.font, FM_DOTS_END, FM_ALIGN_LEFT);
    y += static_cast<dword>(FM_GetStringHeight("I", f.font)) + 4;
  }

  // Alignment, over a solid background filled from x to maxX.
  y += 8;
  const tFontData* medium = &Calibri_16_FontData;
  const char* aligns[] = {"Left aligned", "Centred", "Right aligned"};
  for (byte a = 0; a < 3; a++) {
    const dword rowY = y + a * 26;
    frame(r, 19, rowY - 1, 303, 22);
    FM_PutString(r, 20, rowY, 320, aligns[a], kYellow, kBox, medium, 0, a);
  }
  // Dots modes with a text too long for its box.
  const char* kLong = "A programme title far too long for its box";
  const char* modes[] = {"dots 0", "dots 1", "dots 2"};
  for (byte d = 0; d < 3; d++) {
    const dword rowY = y + d * 26;
    FM_PutString(r, 360, rowY, 420, modes[d], kGrey, 0, medium, 0, 0);
    frame(r, 429, rowY - 1, 243, 22);
    FM_PutString(r, 430, rowY, 670, kLong, kWhite, kBox, medium, d, 0);
  }

  // Text over what is already there: colour bands under a transparent background.
  y += 3 * 26 + 10;
  const dword bands[] = {0xFF803030, 0xFF308030, 0xFF303080, 0xFF808030, 0xFF308080};
  for (dword i = 0; i < 5; i++) TAP_Osd_FillBox(r, 20 + i * 136, y, 136, 26, bands[i]);
  FM_PutString(r, 20, y + 3, 700,
               "Transparent background: the colour bands show between the strokes", kWhite, 0,
               &Calibri_18_FontData, 0, FM_ALIGN_CENTER);

  // The font files: Latin, Greek, Cyrillic.
  y += 36;
  const char* files[] = {"Calibri_10.ufnt", "Calibri_12.ufnt", "Calibri_14.ufnt", "Calibri_16.ufnt",
                         "Calibri_18.ufnt", "Calibri_20.ufnt", "Calibri_20B.ufnt"};
  for (const char* name : files) {
    tFontDataUC font;
    ASSERT_EQ(FMUC_LoadFontFile(name, &font), 1) << name;
    const std::string text =
        std::string(name) +
        ": Fran\xC3\xA7"
        "ais \xC4\x8C"
        "e\xC5\xA1tina "
        "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC "
        "\xD0\xA0\xD1\x83\xD1\x81\xD1\x81\xD0\xBA\xD0\xB8\xD0\xB9 \xE2\x82\xAC 42";
    FMUC_PutStringAA(r, 20, y, 660, text.c_str(), kWhite, 0, &font, FM_DOTS_END, 0, 1.0f);
    y += static_cast<dword>(FMUC_GetStringHeight("I", &font)) + 2;
    FMUC_FreeFontFile(&font);
  }

  // The scroll bar beside the font files, showing a third of a text.
  sbDrawScrollbar(r, 690, 250, 300, 100, 100, 300);

  const std::string png = receiver().outDir + "/screenshots/testcard.png";
  std::string error;
  ASSERT_TRUE(sim::saveScreenshot(png, &error)) << error;
  EXPECT_GT(std::filesystem::file_size(png), 20000u);
  EXPECT_LT(y, 576u);  // everything on the screen
}

}  // namespace
