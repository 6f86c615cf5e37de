// The compiled-in fonts: widths and heights against the generated glyph table,
// shortening with and without "...", alignment, and the two kinds of background.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fonts/fm_blend.h"
#include "fonts/fm_font.h"
#include "tests/fonts/screen_probe.h"
#include "tests/testlib/receiver_fixture.h"

namespace {

const tFontData* const kFonts[] = {&Calibri_12_FontData, &Calibri_14_FontData, &Calibri_16_FontData,
                                   &Calibri_18_FontData};

int glyphWidth(const tFontData* font, int index) {
  return static_cast<int>(font->glyph[index].width);
}

TEST(FMFont, GlyphTableHasEveryCharacter) {
  for (const tFontData* font : kFonts) {
    EXPECT_NE(font->glyph[0].offset, 0u);  // run-length coded
    for (int i = 0; i < kFontGlyphCount; i++) {
      EXPECT_GT(font->glyph[i].width, 0u) << i;
      EXPECT_EQ(font->glyph[i].height, font->glyph[0].height) << i;
    }
  }
}

TEST(FMFont, CharacterIndices) {
  const struct {
    int c, index;
    bool valid;
  } cases[] = {{31, 0, false},   {32, 0, true},   {'A', 33, true}, {126, 94, true},
               {127, 0, false},  {159, 0, false}, {160, 95, true}, {0xE9, 168, true},
               {255, 190, true}, {1, 0, false},   {0x8A, 0, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(FM_CharToIndex(static_cast<byte>(c.c)), c.index) << c.c;
    EXPECT_EQ(FM_isValidCharacter(static_cast<byte>(c.c)), c.valid) << c.c;
  }
}

TEST(FMFont, WidthIsTheSumOfGlyphWidths) {
  for (const tFontData* font : kFonts) {
    // 'C' 'a' 't' are glyphs 35, 65, 84; 'é' (0xE9) is glyph 168.
    EXPECT_EQ(FM_GetStringWidth("Cat", font),
              glyphWidth(font, 35) + glyphWidth(font, 65) + glyphWidth(font, 84));
    EXPECT_EQ(FM_GetStringWidth("\xE9t\xE9", font),
              2 * glyphWidth(font, 168) + glyphWidth(font, 84));
    EXPECT_EQ(FM_GetStringWidth("C\x01"
                                "a\x8At\x7F",
                                font),
              FM_GetStringWidth("Cat", font));
    EXPECT_EQ(FM_GetStringWidth("\x01\x02\r\n\x1F\x7F\x80\x9F", font), 0);
    EXPECT_EQ(FM_GetStringHeight("\x01\x02\r\n", font), 0);
    EXPECT_EQ(FM_GetStringHeight("Cat", font), static_cast<int>(font->glyph[35].height));
  }
  EXPECT_EQ(FM_GetStringWidth("", kFonts[0]), 0);
  EXPECT_EQ(FM_GetStringWidth(nullptr, kFonts[0]), 0);
  EXPECT_EQ(FM_GetStringWidth("Cat", nullptr), 0);
}

TEST(FMFont, ChannelBlending) {
  const struct {
    int alpha, fg, bg;
    float factor;
    int out;
  } cases[] = {
      {0, 200, 10, 1.0f, 10},   {255, 200, 10, 1.0f, 200}, {128, 255, 0, 1.0f, 127},
      {64, 0, 255, 1.0f, 190},  {128, 255, 0, 2.0f, 254},  {200, 255, 255, 1.5f, 255},
      {128, 100, 50, 0.5f, 37},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FM_AlphaBlend(static_cast<byte>(c.alpha), static_cast<byte>(c.fg),
                            static_cast<byte>(c.bg), c.factor),
              c.out)
        << c.alpha << " " << c.fg << " " << c.bg;
  // The alpha of a blended colour is the foreground's.
  EXPECT_EQ(FM_AlphaBlendRGB(128, 0x80FFFFFF, 0xFF000000, 1.0f), 0x807F7F7Fu);
}

constexpr dword kWhite = 0xFFFFFFFF, kBlack = 0xFF000000, kBlue = 0xFF0000C0;

class FMDrawTest : public ReceiverTest {
 protected:
  void SetUp() override {
    ReceiverTest::SetUp();
    for (word& r : regions) {
      r = TAP_Osd_Create(0, 0, 720, 576, 0, OSD_Flag_MemRgn);
      ASSERT_NE(r, 0);
      TAP_Osd_FillBox(r, 0, 0, 720, 576, kBlue);
    }
  }
  // Rows y to y + 30 of the whole width.
  std::vector<dword> band(word region) { return readBox(region, 0, kY, 720, 30); }
  // The first and last columns of the band that differ from the fill.
  static std::pair<int, int> inkColumns(const std::vector<dword>& pixels) {
    int first = -1, last = -1;
    for (std::size_t i = 0; i < pixels.size(); i++)
      if (pixels[i] != kBlue) {
        const int x = static_cast<int>(i % 720);
        if (first < 0 || x < first) first = x;
        if (x > last) last = x;
      }
    return {first, last};
  }
  static constexpr dword kY = 100;
  word regions[2] = {0, 0};
};

// A text too long for its box, shortened by each dots mode, draws exactly as
// the shortened text does; at the limit (end = maxX) it still fits.
TEST_F(FMDrawTest, DotsModesAtTheLimit) {
  const char* kText = "Programme";
  const struct {
    byte dots;
    const char* room;  // maxX = x + width of this
    int extra;         // and this many pixels more or fewer
    const char* drawn;
  } cases[] = {
      {FM_DOTS_NONE, "Progr", 0, "Progr"},        {FM_DOTS_NONE, "Progr", -1, "Prog"},
      {FM_DOTS_END, "Progr...", 0, "Progr..."},   {FM_DOTS_END, "Progr...", -1, "Prog..."},
      {FM_DOTS_START, "...amme", 0, "...amme"},   {FM_DOTS_START, "...amme", -1, "...mme"},
      {FM_DOTS_START, "...mme", 0, "...mme"},     {FM_DOTS_START, "...gramme", 0, "...gramme"},
      {FM_DOTS_END, "Programme", 0, "Programme"},
  };
  const tFontData* font = &Calibri_16_FontData;
  const dword x = 40;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.drawn);
    TAP_Osd_FillBox(regions[0], 0, 0, 720, 576, kBlue);
    TAP_Osd_FillBox(regions[1], 0, 0, 720, 576, kBlue);
    const dword maxX = x + FM_GetStringWidth(c.room, font) + c.extra;
    FM_PutString(regions[0], x, kY, maxX, kText, kWhite, 0, font, c.dots, FM_ALIGN_LEFT);
    FM_PutString(regions[1], x, kY, 719, c.drawn, kWhite, 0, font, FM_DOTS_NONE, FM_ALIGN_LEFT);
    const std::vector<dword> got = band(regions[0]);
    EXPECT_EQ(got, band(regions[1]));
    EXPECT_LE(inkColumns(got).second, static_cast<int>(maxX));
  }
  // Too narrow even for "...": nothing at all.
  TAP_Osd_FillBox(regions[0], 0, 0, 720, 576, kBlue);
  FM_PutString(regions[0], x, kY, x + 3, kText, kWhite, kBlack, font, FM_DOTS_END, 0);
  EXPECT_EQ(inkColumns(band(regions[0])).first, -1);
}

// Right alignment ends the text at maxX (its last cell column is maxX - 1);
// centring splits the spare room.
TEST_F(FMDrawTest, Alignment) {
  const tFontData* font = &Calibri_14_FontData;
  const int width = FM_GetStringWidth("Wide", font);
  const struct {
    byte align;
    int start;  // where the left-aligned text must stand to look the same
  } cases[] = {{FM_ALIGN_RIGHT, 300 - width}, {FM_ALIGN_CENTER, 100 + (200 - width) / 2}};
  for (const auto& c : cases) {
    TAP_Osd_FillBox(regions[0], 0, 0, 720, 576, kBlue);
    TAP_Osd_FillBox(regions[1], 0, 0, 720, 576, kBlue);
    FM_PutString(regions[0], 100, kY, 300, "Wide", kWhite, 0, font, 0, c.align);
    FM_PutString(regions[1], static_cast<dword>(c.start), kY, 719, "Wide", kWhite, 0, font, 0, 0);
    EXPECT_EQ(band(regions[0]), band(regions[1])) << static_cast<int>(c.align);
  }
  TAP_Osd_FillBox(regions[0], 0, 0, 720, 576, kBlue);
  FM_PutString(regions[0], 100, kY, 300, "Wide", kWhite, 0, font, 0, FM_ALIGN_RIGHT);
  const auto [first, last] = inkColumns(band(regions[0]));
  EXPECT_GE(first, 300 - width);
  EXPECT_LE(last, 299);
  EXPECT_GE(last, 300 - 3);  // the 'e' reaches the end of its cell
}

// Alpha 0 keeps the picture under the text between the strokes; a solid
// background replaces it from x to maxX.
TEST_F(FMDrawTest, TransparentAndSolidBackgrounds) {
  const tFontData* font = &Calibri_18_FontData;
  const dword kStripeA = 0xFF20A020, kStripeB = 0xFFA02020;
  auto stripes = [&](word r) {
    for (dword col = 0; col < 720; col += 2) {
      TAP_Osd_FillBox(r, col, 0, 1, 576, kStripeA);
      TAP_Osd_FillBox(r, col + 1, 0, 1, 576, kStripeB);
    }
  };
  stripes(regions[0]);
  stripes(regions[1]);
  FM_PutString(regions[0], 50, kY, 400, "Hello", kWhite, 0, font, 0, 0);
  FM_PutString(regions[1], 50, kY, 400, "Hello", kWhite, kBlack, font, 0, 0);
  const int height = FM_GetStringHeight("Hello", font);
  const std::vector<dword> clear = readBox(regions[0], 50, kY, 351, height + 1);
  const std::vector<dword> solid = readBox(regions[1], 50, kY, 351, height + 1);
  int kept = 0, white = 0, blended = 0, stripeUnderSolid = 0;
  for (std::size_t i = 0; i < clear.size(); i++) {
    const dword stripe = (i % 351) % 2 == 0 ? kStripeA : kStripeB;
    if (clear[i] == stripe)
      kept++;
    else if (clear[i] == kWhite)
      white++;
    else
      blended++;
    if (solid[i] == kStripeA || solid[i] == kStripeB) stripeUnderSolid++;
  }
  EXPECT_GT(kept, static_cast<int>(clear.size()) / 2);
  EXPECT_GT(white, 0);
  EXPECT_GT(blended, 0);  // anti-aliased edges mix white into the stripes
  EXPECT_EQ(stripeUnderSolid, 0);
  // Partial coverage over a solid background takes the precomputed colours.
  int lutColours = 0;
  for (dword p : solid)
    if (p != kBlack && p != kWhite) lutColours++;
  EXPECT_GT(lutColours, 0);
  // Outside the box nothing changed.
  EXPECT_EQ(readBox(regions[1], 401, kY, 1, 1)[0], kStripeB);
}

TEST_F(FMDrawTest, NothingDrawnForEmptyTextOrNoRoom) {
  const std::vector<dword> before = band(regions[0]);
  FM_PutString(regions[0], 50, kY, 400, "", kWhite, kBlack, &Calibri_12_FontData, 0, 0);
  FM_PutString(regions[0], 50, kY, 400, nullptr, kWhite, kBlack, &Calibri_12_FontData, 0, 0);
  FM_PutString(regions[0], 50, kY, 400, "Text", kWhite, kBlack, nullptr, 0, 0);
  FM_PutString(regions[0], 400, kY, 400, "Text", kWhite, kBlack, &Calibri_12_FontData, 0, 0);
  EXPECT_EQ(band(regions[0]), before);
}

}  // namespace
