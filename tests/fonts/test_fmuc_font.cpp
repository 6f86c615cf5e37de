// The Unicode font files: loading the generated files from the receiver's
// disk, measuring and drawing UTF-8 text, glyphs read on first use, and one
// damaged file per kind of damage, each refused with its log line.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fonts/fmuc_font.h"
#include "sim/arena.h"
#include "sim/disk.h"
#include "tests/fonts/screen_probe.h"
#include "tests/testlib/receiver_fixture.h"

namespace {

// Fonts are loaded by bare name and looked up under this directory, as the missing-file message
// shows.
constexpr const char kFonts[] = "/mnt/hd/ProgramFiles/Settings/Fonts/";

// Reads four bytes little-endian, the highest-addressed byte first; bytes 10 00 00 00 give 16.
std::uint32_t get32(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; i--) v = v << 8 | static_cast<unsigned char>(s[at + i]);
  return v;
}
// Writes v little-endian, the inverse of get32.
void put32(std::string* s, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; i++) (*s)[at + i] = static_cast<char>(v >> (8 * i));
}

class FMUCTest : public ReceiverTest {
 protected:
  std::string fontFile(const char* name) { return diskFile(std::string(kFonts) + name); }
  // Width of `cp` as the file's own table gives it; -1 when missing.
  static int tableWidth(const std::string& file, std::uint32_t cp) {
    // The count is at byte 4 and 12-byte definitions start at byte 8, the code point at +0 and the
    // width a 16-bit little-endian value at +8; definition 2 starts at 32, so its width is read
    // from bytes 40 and 41.
    for (std::uint32_t i = 0; i < get32(file, 4); i++)
      if (get32(file, 8 + 12 * i) == cp)
        return static_cast<unsigned char>(file[8 + 12 * i + 8]) |
               static_cast<unsigned char>(file[8 + 12 * i + 9]) << 8;
    return -1;
  }
  // Load failures and missing glyphs are written to this log.
  std::string qzLog() { return diskFile("/mnt/hd/ProgramFiles/Settings/QZLib.log"); }
};

TEST_F(FMUCTest, EveryFontFileIsInstalledAndLoads) {
  for (const char* name :
       {"Calibri_10.ufnt", "Calibri_12.ufnt", "Calibri_14.ufnt", "Calibri_16.ufnt",
        "Calibri_18.ufnt", "Calibri_20.ufnt", "Calibri_20B.ufnt"}) {
    tFontDataUC font;
    ASSERT_EQ(FMUC_LoadFontFile(name, &font), 1) << name;
    EXPECT_GT(font.count, 600u) << name;  // Latin, Greek, Cyrillic
    FMUC_FreeFontFile(&font);
  }
}

TEST_F(FMUCTest, WidthsFollowTheFileAndGlyphsAreReadOnFirstUse) {
  const std::string file = fontFile("Calibri_16.ufnt");
  ASSERT_FALSE(file.empty());
  tFontDataUC font;
  ASSERT_EQ(FMUC_LoadFontFile("Calibri_16.ufnt", &font), 1);
  // "Ωмé": U+03A9, U+043C, U+00E9; control characters take no room.
  const int expected = tableWidth(file, 0x3A9) + tableWidth(file, 0x43C) + tableWidth(file, 0xE9);
  EXPECT_EQ(FMUC_GetStringWidth("\xCE\xA9\xD0\xBC\xC3\xA9", &font), expected);
  // The bytes 0x01, C2 85 (U+0085) and \r add nothing, so the width equals that of the plain three
  // characters.
  EXPECT_EQ(FMUC_GetStringWidth("\xCE\xA9\x01\xC2\x85\xD0\xBC\r\xC3\xA9", &font), expected);
  EXPECT_EQ(FMUC_GetStringHeight("\xCE\xA9", &font), 19);
  EXPECT_EQ(FMUC_GetStringHeight("\x01\x02", &font), 0);

  const tGlyphDefUC* omega = FMUC_FindGlyph(&font, 0x3A9);
  ASSERT_NE(omega, nullptr);
  // omega - font.defs is the glyph's index; right after loading its cache entry holds no data, and
  // only drawing fills it.
  EXPECT_EQ(font.cache[omega - font.defs].data, nullptr);
  const word region = TAP_Osd_Create(0, 0, 720, 576, 0, 0);
  TAP_Osd_FillBox(region, 0, 0, 720, 576, 0xFF000000);
  FMUC_PutStringAA(region, 10, 10, 300, "\xCE\xA9\xD0\xBC", 0xFFFFFFFF, 0, &font, 0, 0, 1.0f);
  ASSERT_NE(font.cache[omega - font.defs].data, nullptr);
  int ink = 0;
  for (dword p : readBox(region, 10, 10, 40, 20))
    if (p != 0xFF000000) ink++;
  EXPECT_GT(ink, 20);

  // A character the font lacks is logged and takes no room.
  EXPECT_EQ(FMUC_GetStringWidth("\xE2\x98\x83", &font), 0);  // U+2603
  FMUC_PutStringAA(region, 10, 40, 300, "a\xE2\x98\x83", 0xFFFFFFFF, 0, &font, 0, 0, 1.0f);
  EXPECT_NE(qzLog().find("Glyph 2603 not found\r\n"), std::string::npos);
  FMUC_FreeFontFile(&font);
  // Freeing leaves file at -1, the same value a refused load leaves.
  EXPECT_EQ(font.file, -1);
}

TEST_F(FMUCTest, DamagedFilesAreRefused) {
  const std::string good = fontFile("Calibri_12.ufnt");
  ASSERT_GT(good.size(), 100u);
  const std::uint32_t count = get32(good, 4);
  // Damage to the last definition changes its offset at +4 and bytes +8 to +11.
  const std::size_t last = 8 + 12 * (count - 1);  // the last definition
  const struct {
    const char* what;
    std::string bytes;
    const char* line;
  } cases[] = {
      {"wrong magic", "UFNX" + good.substr(4), "FontManager UC: 'bad.ufnt' has invalid header"},
      {"shorter than a header", "UFN", "FontManager UC: 'bad.ufnt' has invalid header"},
      {"count beyond the file",
       [&] {
         std::string s = good;
         // The count is set to the file's size in 12-byte units, as many definitions as the whole
         // file could hold.
         put32(&s, 4, static_cast<std::uint32_t>(good.size() / 12));
         return s;
       }(),
       "FontManager UC: 'bad.ufnt' has more glyphs than the file holds"},
      {"count that overflows 32 bits",
       [&] {
         std::string s = good;
         put32(&s, 4, 0x15555556);  // x 12 wraps to 8 in 32 bits
         return s;
       }(),
       "FontManager UC: 'bad.ufnt' has more glyphs than the file holds"},
      {"offset outside the file",
       [&] {
         std::string s = good;
         // An offset one byte before the end leaves no room for the glyph's data.
         put32(&s, last + 4, static_cast<std::uint32_t>(good.size()) - 1);
         return s;
       }(),
       "lies outside the file"},
      {"offset that wraps",
       [&] {
         std::string s = good;
         // 0xFFFFFFF0 plus a small size wraps past 2^32; adding 0x20 gives 0x10, which lies inside
         // the file, yet the load must refuse it.
         put32(&s, last + 4, 0xFFFFFFF0);
         return s;
       }(),
       "lies outside the file"},
      {"glyph larger than the file",
       [&] {
         std::string s = good;
         // All four bytes at 0xFF give the glyph the largest value these bytes can hold.
         s[last + 8] = s[last + 9] = s[last + 10] = s[last + 11] = '\xFF';
         return s;
       }(),
       "is larger than the file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(sim::writeDiskFile(std::string(kFonts) + "bad.ufnt", c.bytes));
    // Arena use before the load must be unchanged after a refusal, so nothing allocated on a
    // failing path stays.
    const std::size_t used = sim::arenaUsed();
    tFontDataUC font;
    EXPECT_EQ(FMUC_LoadFontFile("bad.ufnt", &font), 0);
    EXPECT_EQ(font.defs, nullptr);
    EXPECT_EQ(font.file, -1);
    EXPECT_EQ(sim::arenaUsed(), used);  // nothing kept
    EXPECT_NE(qzLog().find(c.line), std::string::npos);
    // A refused font measures text as width 0.
    EXPECT_EQ(FMUC_GetStringWidth("abc", &font), 0);
  }
}

TEST_F(FMUCTest, MissingFileIsLoggedAndReported) {
  // static, so the captureless lambda, which converts to a plain function pointer, can still write
  // to it.
  static std::string reported;
  FMUC_MissingFontHandler = [](const char* failure) { reported = failure; };
  tFontDataUC font;
  EXPECT_EQ(FMUC_LoadFontFile("Nowhere.ufnt", &font), 0);
  // Cleared so loads in later tests do not call a handler that belongs to this test.
  FMUC_MissingFontHandler = nullptr;
  EXPECT_EQ(reported, "failed to load /mnt/hd/ProgramFiles/Settings/Fonts/Nowhere.ufnt");
  EXPECT_NE(qzLog().find("FontManager UC: failed to load "
                         "/mnt/hd/ProgramFiles/Settings/Fonts/Nowhere.ufnt\r\n"),
            std::string::npos);
}

TEST(FMUCText, Utf8Decoding) {
  const struct {
    const char* text;
    std::vector<dword> cps;
  } cases[] = {
      {"A\xC3\xA9", {'A', 0xE9}},
      {"\xE2\x82\xAC", {0x20AC}},
      {"\xF0\x9F\x98\x80", {0x1F600}},
      {"\xC3"
       "A",
       {0xC3, 'A'}},               // a lead byte without its continuation stands for itself
      {"\x80\xFF", {0x80, 0xFF}},  // as do stray bytes
      {"\xE2\x82", {0xE2, 0x82}},  // a sequence cut by the end
  };
  for (const auto& c : cases) {
    std::vector<dword> got;
    int at = 0;
    // FMUC_NextCodePoint advances at past each sequence and returns 0 at the terminating NUL,
    // which ends the loop.
    for (dword cp; (cp = FMUC_NextCodePoint(c.text, &at)) != 0;) got.push_back(cp);
    EXPECT_EQ(got, c.cps) << c.text;
  }
}

}  // namespace
