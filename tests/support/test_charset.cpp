// DVB text conversion and the string toolkit. Table data is checked against
// the C library's own converters (iconv), conversions against hand-made texts.
#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <cwctype>
#include <optional>
#include <string>
#include <vector>

#include "platform/firmware_symbols.h"
#include "platform/tap_api.h"
#include "support/charset.h"
#include "support/charset_tables.h"
#include "support/support_state.h"
#include "tests/testlib/receiver_fixture.h"

namespace {

using namespace std::string_literals;

// The code points of `bytes` in `charset` by iconv, or nothing when iconv
// rejects a byte.
std::optional<std::u32string> iconvDecode(const char* charset, const std::string& bytes) {
  iconv_t cd = iconv_open("UTF-32LE", charset);
  // iconv_open returns (iconv_t)-1 for a charset it does not know, which counts as a rejection
  // here.
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string in = bytes;
  // Room for two code points per input byte plus four, more than any charset used here produces.
  std::u32string out(bytes.size() * 2 + 4, U'\0');
  char* inPtr = in.data();
  size_t inLeft = in.size();
  char* outPtr = reinterpret_cast<char*>(out.data());
  size_t outLeft = out.size() * sizeof(char32_t);
  const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  // An error or unconsumed input, such as an incomplete UTF-8 sequence at the end, rejects the
  // whole text.
  if (rc == static_cast<size_t>(-1) || inLeft != 0) return std::nullopt;
  // outLeft counts unused bytes: one input byte gives a buffer of 6 code points, and one written
  // leaves 20 bytes, so 5 are trimmed.
  out.resize(out.size() - outLeft / sizeof(char32_t));
  return out;
}

// Encodes with the library's own UTF32ToUTF8, so expectations built here use the encoder under
// test.
std::string utf8Of(const std::u32string& codePoints) {
  std::string out;
  for (char32_t c : codePoints) {
    char buf[kUTF8MaxBytes];
    int length;
    UTF32ToUTF8(c, buf, &length);
    out.append(buf, length);
  }
  return out;
}

bool validUTF8(const std::string& text) {
  // iconv accepts NUL as valid UTF-8, so an embedded NUL is ruled out separately.
  return iconvDecode("UTF-8", text).has_value() && text.find('\0') == std::string::npos;
}

// A DVB text as a NUL-terminated buffer with room behind it, so that a
// 0x10 0x00 selector always has its third byte.
std::string dvb(const std::string& bytes) {
  // Without the s suffix the literal would be read up to its first NUL and add nothing.
  return bytes + "\0\0\0"s;
}

std::string toUTF8(const std::string& source, byte table, size_t size = 4096) {
  // The buffer starts zeroed, and reading data() as a C string stops at the converter's NUL.
  std::vector<char> target(size);
  StrToUTF8(dvb(source).c_str(), target.data(), target.size(), table);
  return target.data();
}

std::string allHighBytes() {
  std::string bytes;
  for (int b = 0xA0; b <= 0xFF; ++b) bytes += static_cast<char>(b);
  return bytes;
}

// Every ISO 8859 part from 1 to 16 except 12, which the selector test shows falls back to ISO
// 6937.
const int kISO8859Parts[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16};

// --- Tables ------------------------------------------------------------------

TEST(CharsetTables, ISO8859PartsMatchTheCLibrary) {
  for (int part : kISO8859Parts) {
    const CharTable& table = UTFLookupTable(part);
    const std::string charset = "ISO-8859-" + std::to_string(part);
    for (int b = 0xA0; b <= 0xFF; ++b) {
      SCOPED_TRACE(charset + " byte " + std::to_string(b));
      const auto reference = iconvDecode(charset.c_str(), std::string(1, static_cast<char>(b)));
      // In part 7 these three bytes must be 0 in the table whatever iconv returns for them.
      const bool added2003 = part == 7 && (b == 0xA4 || b == 0xA5 || b == 0xAA);
      // A byte iconv rejects must be an undefined entry, 0.
      const char32_t expected = reference && !added2003 ? (*reference)[0] : 0;
      EXPECT_EQ(table[b - 0xA0], expected);
    }
  }
}

TEST(CharsetTables, ISO6937MatchesTheCLibraryOutsideItsBroadcastDifferences) {
  for (int b = 0xA0; b <= 0xFF; ++b) {
    if (b >= 0xC1 && b <= 0xCF) continue;  // accents, combined with their letter
    const word ours = UTFLookupISO6937[b - 0xA0];
    SCOPED_TRACE("byte " + std::to_string(b));
    switch (b) {
      case 0xA4: EXPECT_EQ(ours, 0x20AC); break;  // euro sign
      case 0xD0: EXPECT_EQ(ours, 0x2015); break;  // horizontal bar, not the em dash
      case 0xE2: EXPECT_EQ(ours, 0x0110); break;  // D with stroke for both forms
      default: {
        const auto reference = iconvDecode("ISO_6937", std::string(1, static_cast<char>(b)));
        EXPECT_EQ(ours, reference ? (*reference)[0] : 0);
      }
    }
  }
}

TEST(CharsetTables, AccentPairsAreExactlyTheListedLettersAndMatchTheCLibrary) {
  // 26 capitals and 27 small letters, decoded by iconv; the count must equal the number of pairs.
  const std::u32string listed = *iconvDecode("UTF-8",
                                             "ÀÁÂÃÄÅÇÈÉÊËÌÍÎÏÑÒÓÔÕÖÙÚÛÜÝ"
                                             "àáâãäåçèéêëìíîïñòóôõöùúûüýÿ");
  ASSERT_EQ(listed.size(), ISO6937AccentPairs.size());
  std::u32string produced;
  for (const AccentPair& pair : ISO6937AccentPairs) {
    // ISO 6937 puts the accent byte before its letter, so iconv must read the pair as one code
    // point.
    const std::string bytes{static_cast<char>(pair.accent), pair.letter};
    SCOPED_TRACE(bytes);
    EXPECT_EQ(iconvDecode("ISO_6937", bytes), std::u32string(1, pair.codePoint));
    EXPECT_EQ(ISO6937Combine(pair.accent, static_cast<byte>(pair.letter)), pair.codePoint);
    produced += pair.codePoint;
  }
  // Sorting both lists makes the check ignore table order; with equal sizes, a letter given by two
  // pairs would leave another listed letter out and fail.
  std::sort(produced.begin(), produced.end());
  std::u32string expected = listed;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(produced, expected);
  EXPECT_EQ(ISO6937Combine(0xC5, 'a'), 0);  // macron: no pair
  EXPECT_EQ(ISO6937Combine(0xC8, 'Y'), 0);  // only the small y takes a diaeresis
}

TEST(CharsetTables, CaseTablesPairEachCapitalWithItsSmallLetter) {
  // towlower folds Latin-1 capitals only in a UTF-8 locale; the C locale would fold ASCII alone.
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  for (size_t i = 0; i < AnsiUpper.size(); ++i) {
    EXPECT_EQ(static_cast<wint_t>(AnsiLower[i]), std::towlower(AnsiUpper[i]));
    // Each UTF-8 capital must start with 0xC3, the lead byte of U+00C0 to U+00FF.
    EXPECT_EQ(UTF8Upper[i][0], 0xC3);
    EXPECT_EQ(UTF8ToUTF32(reinterpret_cast<const char*>(UTF8Upper[i].data()), nullptr),
              AnsiUpper[i]);
  }
  EXPECT_EQ(UTF8ToUTF32("\xC3\x9E", nullptr), 0xDEu);  // the Thorn pair closes the list
  EXPECT_EQ(std::memcmp(UTF8Upper.back().data(), "\xC3\x9E", 2), 0);
  EXPECT_EQ(std::memcmp(UTF8Lower.back().data(), "\xC3\xBE", 2), 0);
  // The locale is process-wide, so it is set back to C for the tests that follow.
  std::setlocale(LC_CTYPE, "C");
}

// --- Selector ------------------------------------------------------------------

struct SelectorCase {
  std::string text;
  byte defaultTable;
  // skipped is the number of selector bytes; table is what GetCharTable must return.
  size_t skipped;
  int table;
};

// Worked: a one-byte selector n from 0x01 to 0x0B picks part n+4, so 0x01 gives 5 and 0x07 gives
// 11, while 0x08 would be part 12 and gives 0; 0x10 0x00 n picks part n, with 12 and 42 giving 0;
// 0x0C, 0x11, 0x1E and 0x1F with its type byte keep the default, and a default of 12 or 200 gives
// 0.
TEST(CharsetSelector, ChoosesTableAndSkipsItsBytes) {
  // clang-format off
  const SelectorCase cases[] = {
      {"Abc", 9, 0, 9},
      {"\x01" "Abc", 9, 1, 5},
      {"\x07" "Abc", 0, 1, 11},
      {"\x08" "Abc", 9, 1, 0},  // part 12 does not exist: ISO 6937
      {"\x0B" "Abc", 0, 1, 15},
      {"\x0C" "Abc", 4, 1, 4},
      {"\x10\x00\x07" "Abc"s, 9, 3, 7},
      {"\x10\x00\x0C" "Abc"s, 9, 3, 0},
      {"\x10\x00\x2A" "Abc"s, 9, 3, 0},
      {"\x11" "Abc", 2, 1, 2},
      {"\x15" "Abc", 9, 1, kCharTableUTF8},
      {"\x1E" "Abc", 16, 1, 16},
      {"\x1F\x05" "Abc", 9, 2, 9},
      {"Abc", 12, 0, 0},
      {"Abc", 200, 0, 0},
      // Short texts: only bytes before the terminator are skipped.
      {"", 9, 0, 9},
      {"\x05", 2, 1, 9},
      {"\x1F\0XY"s, 9, 1, 9},
      {"\x10\x00"s, 9, 2, 9},
  };
  // clang-format on
  for (const SelectorCase& c : cases) {
    // dvb pads with NULs, so a selector cut off by the terminator, as in the last cases, is read
    // without running off the buffer.
    const std::string text = dvb(c.text);
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(SkipCharTableBytes(text.c_str()), text.c_str() + c.skipped);
    EXPECT_EQ(GetCharTable(text.c_str(), c.defaultTable), c.table);
  }
  EXPECT_EQ(SkipCharTableBytes(nullptr), nullptr);
}

TEST(CharsetSelector, EverySelectorOfAnISO8859PartConvertsAsTheCLibrary) {
  for (int part : kISO8859Parts) {
    const std::string charset = "ISO-8859-" + std::to_string(part);
    std::string expected;
    // The expected text is iconv's decoding of each high byte, leaving out the bytes the table
    // must drop.
    for (char b : allHighBytes()) {
      const auto reference = iconvDecode(charset.c_str(), std::string(1, b));
      const bool added2003 = part == 7 && (b == '\xA4' || b == '\xA5' || b == '\xAA');
      if (reference && !added2003) expected += utf8Of(*reference);
    }
    SCOPED_TRACE(charset);
    // Ascending high bytes never form a UTF-8 sequence, so all go through the table.
    EXPECT_EQ(toUTF8("\x10\x00"s + static_cast<char>(part) + allHighBytes(), 0), expected);
    // The same part given as the default table, with no selector byte.
    EXPECT_EQ(toUTF8(allHighBytes(), static_cast<byte>(part)), expected);
    if (part >= 5 && part <= 15) {
      // The one-byte selector part minus 4 exists for parts 5 to 15: 0x01 for part 5 up to 0x0B
      // for part 15.
      EXPECT_EQ(toUTF8(static_cast<char>(part - 4) + allHighBytes(), 0), expected);
    }
  }
}

// --- DVB text to UTF-8 --------------------------------------------------------

// Conversions that may warn run on a simulated receiver, where the support
// library's log lands on the receiver's disk.
class CharsetToUTF8 : public ReceiverTest {};
class CharsetToISO : public ReceiverTest {};
class CharsetFirmware : public ReceiverTest {};
class CharsetCut : public ReceiverTest {};

struct ConversionCase {
  const char* name;
  std::string source;
  byte table;
  std::string expected;
  // In these cases result is 1 exactly when some byte went through a table, and 0 otherwise, when
  // the text was only copied or bytes were dropped.
  int result;
};

// Worked: C2 followed by e becomes é; C5 followed by a has no pair, so both bytes vanish; after
// the 0x15 selector, bytes that start no valid sequence, like 9D, a lone C3 or a cut E2 82, are
// dropped; control bytes are dropped at the start of the text but kept inside it.
TEST_F(CharsetToUTF8, ConvertsBroadcastTexts) {
  // clang-format off
  const ConversionCase cases[] = {
      {"accent pair", "Caf\xC2" "e", 0, "Café", 1},
      {"accent pairs in capitals", "\xC2" "ECOLE \xC8" "Uber", 0, "ÉCOLE Über", 1},
      {"unknown pair dropped", "x\xC5" "ay", 0, "xy", 0},
      {"accent at the very end", "ab\xC2\0XY"s, 0, "ab", 0},  // nothing read past the NUL
      {"accents combine under table 12 too", "\x10\x00\x0C" "Caf\xC2" "e"s, 9, "Café", 1},
      {"euro in 8859-15", "\xA4", 15, "€", 1},
      {"euro in ISO 6937", "5 \xA4", 0, "5 €", 1},
      {"8859-7 by 0x10 0x00 0x07", "\x10\x00\x07\xC1\xE8\xE7\xED\xE1"s, 0, "Αθηνα", 1},
      {"8859-9 as default", "\xD0" "al", 9, "Ğal", 1},
      {"undefined entry dropped", "a\xAE" "b", 7, "ab", 0},
      {"C1 controls kept", "a\x8A" "b", 9, "a\xC2\x8A" "b", 1},
      {"UTF-8 selector copies", "\x15" "Grüße", 0, "Grüße", 0},
      {"UTF-8 met in a table text", "Grüße", 0, "Grüße", 0},
      {"UTF-8 beside table bytes", "Grüße \xA4", 15, "Grüße €", 1},
      {"ASCII only", "News", 9, "News", 0},
      {"selector only", "\x05", 9, "", 0},
      {"leading controls dropped", "\x05\x10\x1F" "abc", 9, "abc", 0},
      {"controls after a dropped byte", "\xAE\x10" "abc", 7, "abc", 0},
      {"leading controls dropped in UTF-8", "\x15\x10\x05" "abc", 9, "abc", 0},
      {"bad bytes dropped in UTF-8", "\x15" "A\x9D" "B\xC3" "\xC3\xA9\xE2\x82" "!\xFF", 0, "AB\xC3\xA9!", 0},
      {"controls after a dropped byte in UTF-8", "\x15\x9D\x10" "a", 0, "a", 0},
      {"inner controls kept", "a\x10" "b", 9, "a\x10" "b", 0},
  };
  // clang-format on
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string source = dvb(c.source);
    char target[256];
    EXPECT_EQ(StrToUTF8(source.c_str(), target, sizeof target, c.table), c.result);
    EXPECT_EQ(std::string(target), c.expected);
  }
}

// Each dropped character adds one line to the support library's log: a dropped pair shows both
// bytes in hex, with 00 for an accent cut off by the terminator, and StrToISO shows the code point
// in four hex digits.
TEST_F(CharsetToUTF8, DroppedCharactersAreLoggedInTheSupportLibrarysLog) {
  char target[32];
  // \x61 stands for a because a literal a would be read as a further hex digit of \xC5.
  StrToUTF8("x\xC5\x61y", target, sizeof target, 0);
  StrToUTF8("ab\xC2", target, sizeof target, 0);
  // Ω and € have no Latin-1 byte, so only the space and the 5 remain.
  StrToISO("Ω 5€", target, sizeof target);
  EXPECT_STREQ(target, " 5");
  const std::string log = diskFile("/mnt/hd/ProgramFiles/Settings/QZLib.log");
  const char* expected[] = {
      " StrToUTF8: ISO6937 diacritical char c5 61 has been ignored\r\n",
      " StrToUTF8: ISO6937 diacritical char c2 00 has been ignored\r\n",
      " StrToISO: character 0x03a9 ignored\r\n",
      " StrToISO: character 0x20ac ignored\r\n",
  };
  size_t from = 0;
  for (const char* line : expected) {
    const size_t at = log.find(line, from);
    ASSERT_NE(at, std::string::npos) << line << " in " << log;
    // Moving past each match checks the lines in order, and the newline count then rules out any
    // other line.
    from = at + std::strlen(line);
  }
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 4);
}

TEST_F(CharsetToUTF8, ResultIsValidUTF8AndASecondConversionKeepsIt) {
  std::string everything = "News: ";
  // Every byte from 0x20 to 0xFF, so each table sees its whole high half and the C1 range.
  for (int b = 0x20; b <= 0xFF; ++b) everything += static_cast<char>(b);
  // clang-format off
  everything += "\xC2" "e \xC8" "o Grüße \xC3";  // pairs, UTF-8 and a lone lead byte
  // clang-format on
  for (int table = 0; table <= 16; ++table) {
    SCOPED_TRACE("table " + std::to_string(table));
    // All table numbers 0 to 16, 12 included; a second pass must return the text unchanged, since
    // its UTF-8 is copied as it is.
    const std::string once = toUTF8(everything, static_cast<byte>(table));
    EXPECT_TRUE(validUTF8(once));
    EXPECT_EQ(toUTF8(once, static_cast<byte>(table)), once);
  }
}

TEST_F(CharsetToUTF8, NullAndEmptyArguments) {
  char target[8] = "x";
  // A null source still writes an empty string and returns 0.
  EXPECT_EQ(StrToUTF8(nullptr, target, sizeof target, 0), 0);
  EXPECT_STREQ(target, "");
  EXPECT_EQ(StrToUTF8("\xA4", nullptr, 8, 15), 0);
  target[0] = 'x';
  EXPECT_EQ(StrToUTF8("\xA4", target, 0, 15), 0);
  EXPECT_EQ(target[0], 'x');  // size 0: nothing written
  EXPECT_EQ(StrMkUTF8(nullptr, 8, 0), 0);
}

TEST_F(CharsetToUTF8, InPlaceConversionOfAField) {
  char field[256] = "\x10\x00\x07\xC1\xE8\xE7\xED\xE1";
  // In place, the selector 0x10 0x00 0x07 is consumed and five Greek letters grow the 8 source
  // bytes to 10.
  EXPECT_EQ(StrMkUTF8(field, sizeof field, 9), 1);
  EXPECT_STREQ(field, "Αθηνα");
  char empty[4] = "";
  EXPECT_EQ(StrMkUTF8(empty, sizeof empty, 9), 1);
  EXPECT_STREQ(empty, "");
}

// --- Cutting at the destination size -------------------------------------------

// The longest prefix of the valid UTF-8 text `full` that ends on a character
// boundary and, with its NUL, fits `size` bytes.
std::string expectedCut(const std::string& full, size_t size) {
  // cut is the last index below size that starts a character or ends the text, leaving one byte
  // for the NUL: for é, size 2 keeps nothing and size 3 keeps both bytes.
  size_t cut = 0;
  for (size_t i = 0; i <= full.size() && i < size; ++i) {
    if (i == full.size() || (static_cast<byte>(full[i]) & 0xC0) != 0x80) cut = i;
  }
  return full.substr(0, cut);
}

// Runs `write(buffer, size)` for every size from `prefix` plus one byte up,
// into a buffer with a guard zone behind `size`, and checks the zone and that
// the buffer holds `prefix` and then the cut of `full`.
template <typename Write>
void expectCutAtEverySize(const std::string& full, Write write, const std::string& prefix = "",
                          size_t minSize = 1) {
  constexpr size_t kGuard = 16;
  // Sizes run from room for the prefix and its NUL alone to two bytes more than everything needs,
  // covering every cut point and the uncut case.
  for (size_t size = std::max(minSize, prefix.size() + 1); size <= prefix.size() + full.size() + 2;
       ++size) {
    SCOPED_TRACE("size " + std::to_string(size));
    // The 0x5A fill shows any write at or past size.
    std::vector<char> buffer(size + kGuard, '\x5A');
    write(buffer.data(), size);
    EXPECT_EQ(std::string(buffer.data(), prefix.size()), prefix);
    EXPECT_EQ(std::string(buffer.data() + prefix.size()), expectedCut(full, size - prefix.size()));
    for (size_t i = size; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], '\x5A') << "at " << i;
  }
}

TEST(CharsetValidUTF8, BytesThatStartNoSequenceBecomeTheReplacementCharacter) {
  const struct {
    const char* name;
    std::string in, out;
  } cases[] = {
      {"valid text stays", "Caf\xC3\xA9 \xE2\x99\xAA \xF0\x9F\x98\x80",
       "Caf\xC3\xA9 \xE2\x99\xAA \xF0\x9F\x98\x80"},
      {"a cut sequence at the end", "ab\xE2\x82", "ab\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"an overlong slash", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"a surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"0xFE and 0xFF", "\xFEx\xFF", "\xEF\xBF\xBDx\xEF\xBF\xBD"},
      {"a lead byte before ASCII",
       "\xC3"
       "A",
       "\xEF\xBF\xBD"
       "A"},
  };
  for (const auto& c : cases) {
    char out[64];
    // The result is the number of bytes written, each byte that starts no valid sequence giving
    // one 3-byte replacement: the surrogate ED A0 80 gives three.
    EXPECT_EQ(CopyAsValidUTF8(out, sizeof out, c.in.c_str()), c.out.size()) << c.name;
    EXPECT_EQ(std::string(out), c.out) << c.name;
  }
  // A replacement that does not fit is left out whole.
  char small[4];
  // small holds 4 bytes: a, a 3-byte replacement and the NUL would need 5, so the replacement is
  // left out and 1 is returned.
  EXPECT_EQ(CopyAsValidUTF8(small, sizeof small, "a\xFF"), 1u);
  EXPECT_STREQ(small, "a");
}

// In the table text 0xA4 is the euro sign and C2 e and C8 u are accent pairs; the literal is split
// wherever a following letter or digit would join an escape.
TEST_F(CharsetCut, EveryWriterStopsBeforeACharacterThatDoesNotFit) {
  // clang-format off
  const std::string table6937 = "\xA4" "1 Caf\xC2" "e \xD5 Gr\xC8" "u\xFB" "e";
  // clang-format on
  const std::string utf8 = "€1 Café ♪ Grüße";
  // The conversions below are measured against this UTF-8 text, so the table form must first give
  // exactly it.
  ASSERT_EQ(toUTF8(table6937, 0), utf8);
  const std::string selected = dvb("\x15" + utf8);
  const std::string selector = "\x10\x00\x07"s;
  const std::string withSelector = dvb(selector + utf8);

  expectCutAtEverySize(
      utf8, [&](char* buffer, size_t size) { StrToUTF8(table6937.c_str(), buffer, size, 0); });
  expectCutAtEverySize(
      utf8, [&](char* buffer, size_t size) { StrToUTF8(selected.c_str(), buffer, size, 0); });
  expectCutAtEverySize(
      utf8, [&](char* buffer, size_t size) { StrToUTF8(utf8.c_str(), buffer, size, 9); });
  expectCutAtEverySize(utf8, [&](char* buffer, size_t size) {
    CopyWholeChars(buffer, size, utf8.c_str(), SIZE_MAX);
  });
  expectCutAtEverySize(
      utf8, [&](char* buffer, size_t size) { CopyAsValidUTF8(buffer, size, utf8.c_str()); });
  expectCutAtEverySize(
      utf8,
      [&](char* buffer, size_t size) {
        // StrMkUTF8 converts in place, so the source is copied into the buffer first, and minSize
        // keeps size at least the source with its NUL.
        std::memcpy(buffer, table6937.c_str(), table6937.size() + 1);
        StrMkUTF8(buffer, size, 0);
      },
      "", table6937.size() + 1);
  // strcpyUC keeps the selector at the front, so its three bytes are the prefix and the cut
  // applies to the rest.
  expectCutAtEverySize(
      utf8, [&](char* buffer, size_t size) { strcpyUC(buffer, size, withSelector.c_str()); },
      selector);
  expectCutAtEverySize(
      utf8,
      [&](char* buffer, size_t size) {
        // The byte limit covers the selector and the whole text, so here only size cuts.
        strncpyUC(buffer, size, withSelector.c_str(), selector.size() + utf8.size());
      },
      selector);
}

TEST_F(CharsetCut, InPlaceConversionStaysInsideTheField) {
  // 200 euro signs of ISO 6937 grow to 600 bytes; a 256-byte field keeps 85.
  char field[256 + 8];
  std::memset(field, '\x5A', sizeof field);
  std::memset(field, '\xA4', 200);
  field[200] = '\0';
  // 85 euro signs of 3 bytes are 255 bytes, and the NUL makes 256; an 86th would need 259.
  EXPECT_EQ(StrMkUTF8(field, 256, 0), 1);
  std::string expected;
  for (int i = 0; i < 85; ++i) expected += "€";
  EXPECT_EQ(std::string(field), expected);
  for (size_t i = 256; i < sizeof field; ++i) EXPECT_EQ(field[i], '\x5A');
}

TEST_F(CharsetCut, SelectorCopiesKeepTheSelectorAndCountItInTheLimit) {
  const std::string source = dvb("\x10\x00\x07Xbcdef"s);
  char target[16];
  // A limit of 5 counts the 3 selector bytes, leaving X and b.
  strncpyUC(target, sizeof target, source.c_str(), 5);
  EXPECT_EQ(std::string(target, 6), "\x10\x00\x07Xb\0"s);
  strncpyUC(target, sizeof target, source.c_str(), 2);  // the selector does not fit
  EXPECT_STREQ(target, "");
  // Size 4 is the least that takes the selector and its NUL; size 3 gives an empty string.
  strcpyUC(target, 4, source.c_str());  // selector and NUL only
  EXPECT_EQ(std::string(target, 4), "\x10\x00\x07\0"s);
  strcpyUC(target, 3, source.c_str());
  EXPECT_STREQ(target, "");
  // A field of n bytes followed by the next field: nothing of the next is copied.
  const std::string block = std::string("Name\xC3\xA9") + "Description";
  // The limit is 5 bytes, so é's lead byte C3 is copied though its second byte lies past the
  // limit.
  strncpyUC(target, sizeof target, block.c_str(), 5);
  EXPECT_STREQ(target, "Name\xC3");
}

// --- UTF-8 building blocks -------------------------------------------------------

TEST(CharsetUTF8, EncodesAndDecodesAtEveryLengthBoundary) {
  const struct {
    dword codePoint;
    int length;
  } cases[] = {{0x41, 1},   {0x7F, 1},   {0x80, 2},    {0x7FF, 2},   {0x800, 3},
               {0x20AC, 3}, {0xFFFF, 3}, {0x10000, 4}, {0x10FFFF, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codePoint);
    char buffer[kUTF8MaxBytes + 1] = {};
    int length = 0;
    UTF32ToUTF8(c.codePoint, buffer, &length);
    EXPECT_EQ(length, c.length);
    EXPECT_EQ(iconvDecode("UTF-8", std::string(buffer, length)), std::u32string(1, c.codePoint));
    int readBack = 0;
    EXPECT_EQ(UTF8ToUTF32(buffer, &readBack), c.codePoint);
    EXPECT_EQ(readBack, c.length);
  }
  char buffer[kUTF8MaxBytes];
  int length;
  // A surrogate and a value above U+10FFFF both encode as the replacement character EF BF BD.
  UTF32ToUTF8(0xD800, buffer, &length);  // surrogate
  EXPECT_EQ(std::string(buffer, length), "\xEF\xBF\xBD");
  UTF32ToUTF8(0x110000, buffer, &length);
  EXPECT_EQ(std::string(buffer, length), "\xEF\xBF\xBD");
}

TEST(CharsetUTF8, AcceptsOnlyWellFormedSequences) {
  // clang-format off
  const struct {
    std::string bytes;
    int length;  // 0: not a sequence
  } cases[] = {
      {"\xC3\xA9", 2},         {"\xE2\x82\xAC", 3},     {"\xF0\x9F\x8E\xAC", 4},
      {"\xF4\x8F\xBF\xBF", 4}, {"A", 0},                {"\xA9", 0},
      {"\xC0\xAF", 0},         {"\xC1\xBF", 0},         {"\xE0\x80\xAF", 0},  // overlong
      {"\xED\xA0\x80", 0},     {"\xF4\x90\x80\x80", 0}, {"\xF5\x80\x80\x80", 0},
      {"\xE2\x82", 0},         {"\xC3" "e", 0},         {"\xF0\x9F\x8E" "A", 0},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    int length = 0;
    // For a non-sequence isUTF8Char returns 0 yet reports length 1, so a caller can step over one
    // byte; plain ASCII counts as no sequence.
    EXPECT_EQ(isUTF8Char(c.bytes.c_str(), &length), c.length != 0 ? 1 : 0);
    EXPECT_EQ(length, c.length != 0 ? c.length : 1);
    EXPECT_EQ(UTF8SequenceLength(c.bytes.c_str(), c.bytes.size()), c.length);
    if (c.length == 0) {
      // UTF8ToUTF32 returns the first byte itself when no sequence starts there.
      EXPECT_EQ(UTF8ToUTF32(c.bytes.c_str(), nullptr), static_cast<byte>(c.bytes[0]));
    }
  }
  // A sequence that runs past the bytes available is not one.
  EXPECT_EQ(UTF8SequenceLength("\xE2\x82\xAC", 2), 0);
}

TEST(CharsetUTF8, EncodingScanAndCharacterCount) {
  // clang-format off
  const struct {
    std::string text;
    // single means some byte from 0xA0 to 0xFF stands alone, utf8 that some multi-byte sequence is
    // valid; a text may have both.
    bool single, utf8;
    int characters;
  } cases[] = {
      {"News", false, false, 4},
      {"Grüße", false, true, 5},
      {"Gr\xFC\xDF" "e", true, false, 5},
      {"Grüße \xA4", true, true, 7},
      {"a\x8A" "b", false, false, 3},  // 0x80-0x9F are not counted as high
      {"\x10\x00\x07\xE1\xE2"s, true, false, 2},
      {"\x15" "é", false, true, 1},
      {"", false, false, 0},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    const std::string text = dvb(c.text);
    // Both flags start opposite to the expectation, so the call must write each of them.
    bool single = !c.single, utf8 = !c.utf8;
    GetStringEncoding(text.c_str(), &single, &utf8);
    EXPECT_EQ(single, c.single);
    EXPECT_EQ(utf8, c.utf8);
    // strlenUC counts characters after the selector: 0x10 0x00 0x07 E1 E2 counts 2, and 0x15 é
    // counts 1.
    EXPECT_EQ(strlenUC(text.c_str()), c.characters);
  }
  EXPECT_EQ(strlenUC(nullptr), 0);
}

// --- UTF-8 to ISO 8859-1 -----------------------------------------------------------

TEST_F(CharsetToISO, DecodesUTF8AndLeavesSingleByteTextsAlone) {
  // clang-format off
  const struct {
    // A UTF-8 text is decoded to Latin-1 with characters outside it dropped, and a single-byte or
    // mixed text is copied unchanged; each case goes through the buffer, the allocating and the
    // in-place forms.
    std::string source, expected;
  } cases[] = {
      {"École €5", "\xC9" "cole 5"},  // the euro has no Latin-1 byte
      {"Grüße", "Gr\xFC\xDF" "e"},
      {"Gr\xFC\xDF" "e", "Gr\xFC\xDF" "e"},
      {"Grüße \xA4", "Grüße \xA4"},  // mixed: taken as it is
      {"News", "News"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    char target[64];
    EXPECT_EQ(StrToISO(c.source.c_str(), target, sizeof target), 1);
    EXPECT_EQ(std::string(target), c.expected);
    char* allocated = nullptr;
    EXPECT_EQ(StrToISOAlloc(c.source.c_str(), &allocated), 1);
    ASSERT_NE(allocated, nullptr);
    EXPECT_EQ(std::string(allocated), c.expected);
    TAP_MemFree(allocated);
    std::string inPlace = c.source;
    EXPECT_EQ(StrMkISO(inPlace.data()), 1);
    EXPECT_EQ(std::string(inPlace.c_str()), c.expected);
  }
  // A non-null starting value shows that a null source sets the pointer to null.
  char* allocated = reinterpret_cast<char*>(1);
  EXPECT_EQ(StrToISOAlloc(nullptr, &allocated), 0);
  EXPECT_EQ(allocated, nullptr);
  EXPECT_EQ(StrMkISO(nullptr), 0);
}

// --- Case, file names, search ------------------------------------------------------

TEST(CharsetText, LowerCaseFoldsASCIIAndLatinCapitalsInBothForms) {
  // clang-format off
  const struct {
    std::string text, expected;
  } cases[] = {
      {"ÉCOLE", "école"},
      {"\xC9" "COLE", "\xE9" "cole"},
      {"ÞORN \xDE", "þorn \xDE"},       // Thorn only in UTF-8
      {"×÷ ΑΒΓ Ÿ", "×÷ ΑΒΓ Ÿ"},        // not in the tables
      {"\x1F" "ABC", "\x1F" "Abc"},     // the selector's type byte stays
      {"\x10\x00\x07" "ABC"s, "\x10\x00\x07" "abc"s},
  };
  // clang-format on
  for (const auto& c : cases) {
    std::string text = dvb(c.text);
    LowerCase(text.data());
    EXPECT_EQ(text.substr(0, c.expected.size()), c.expected);
  }
  // Every Latin-1 capital from U+00C0 to U+00DE except × at U+00D7 must fold in UTF-8 as towlower
  // does.
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  for (char32_t c = 0xC0; c <= 0xDE; ++c) {
    if (c == 0xD7) continue;
    std::string text = utf8Of(std::u32string(1, c));
    LowerCase(text.data());
    EXPECT_EQ(text, utf8Of(std::u32string(1, std::towlower(c)))) << static_cast<int>(c);
  }
  std::setlocale(LC_CTYPE, "C");
  LowerCase(nullptr);
}

TEST(CharsetText, ValidFileNameKeepsLegalCharactersOfEachFlag) {
  // clang-format off
  const struct {
    // As the cases show, flag 4 removes double quote, *, /, :, <, >, ?, backslash and |; 1 removes
    // 0x01, 0x7F, 0x93 and the UTF-8 forms of C1 controls; 2 removes newlines, 0x8A and C2 8A; 3
    // does both; and 8 drops é and 0x7F while keeping /.
    int flags;
    std::string text, expected;
  } cases[] = {
      {0, "A:B?C\x01", "A:B?C\x01"},
      {4, "A:B?C", "ABC"},
      {4, "\"a*b/c:d<e>f?g\\h|i\"", "abcdefghi"},
      {4, "Grüße", "Grüße"},
      {1, "a\x01" "b\nc\x7F\x80\x8A\x91\x92\x93" "d", "ab\nc\x80\x8A\x91\x92" "d"},
      {1, "a\xC2\x86" "b\xC2\x80\xC2\x91" "c", "abc"},  // C1 controls in UTF-8
      {2, "a\nb\x8A" "c\xC2\x8A" "d\x01", "abcd\x01"},
      {3, "a\n\x8A\x01" "b", "ab"},
      {8, "Café/1\x7F", "Caf/1"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text) + " flags " + std::to_string(c.flags));
    EXPECT_EQ(std::string(ValidFileName(c.text.c_str(), c.flags)), c.expected);
    std::string text = c.text;
    MakeValidFileName(text.data(), c.flags);
    EXPECT_EQ(std::string(text.c_str()), c.expected);
  }
  EXPECT_STREQ(ValidFileName(nullptr, 1), "");
  EXPECT_EQ(isLegalChar("", 0), 0);
}

TEST(CharsetText, ValidFileNameIsCutAt126BytesOnACharacterBoundary) {
  // 124 a plus é is exactly 126 bytes; with a plus € it would be 128, so the € is dropped whole
  // and only the a stays.
  const std::string a124(124, 'a');
  EXPECT_EQ(std::string(ValidFileName((a124 + "éxyz").c_str(), 0)), a124 + "é");
  EXPECT_EQ(std::string(ValidFileName((a124 + "a€xyz").c_str(), 0)), a124 + "a");
  const std::string long300(300, 'b');
  EXPECT_EQ(std::string(ValidFileName(long300.c_str(), 4)), long300.substr(0, 126));
}

TEST(CharsetText, StricstrIgnoresCaseAndSelectors) {
  // clang-format off
  const struct {
    // at is a byte offset in the padded haystack, counting any selector bytes.
    std::string haystack, needle;
    int at;  // -1: not found
  } cases[] = {
      {"Das ERSTE", "erste", 4},
      {"Die SCHÖNE Welt", "schöne", 4},
      {"\x05" "Hello", "\x15" "LL", 3},
      {"abc", "abcd", -1},
      {"ÉCOLE", "\x89" "cole", -1},  // no match inside a UTF-8 sequence
      {"news", "NEWS", 0},
      {"abc", "", -1},
      {"abc", "\x05", -1},
  };
  // clang-format on
  for (const auto& c : cases) {
    // Worked: the 0x05 selector of Hello is skipped for matching but counted in the offset, so LL
    // is found at 3; 0x89 cole would match inside É's bytes C3 89 and is refused; an empty or
    // selector-only needle finds nothing.
    SCOPED_TRACE(c.haystack + " / " + c.needle);
    const std::string haystack = dvb(c.haystack), needle = dvb(c.needle);
    const char* found = stricstr(haystack.c_str(), needle.c_str());
    if (c.at < 0) {
      EXPECT_EQ(found, nullptr);
    } else {
      EXPECT_EQ(found, haystack.c_str() + c.at);
    }
  }
  EXPECT_EQ(stricstr("abc", nullptr), nullptr);
  EXPECT_EQ(stricstr(nullptr, "a"), nullptr);
}

TEST(CharsetText, StringEndsWith) {
  EXPECT_EQ(StringEndsWith("Film.rec", ".rec"), 1);
  EXPECT_EQ(StringEndsWith("Film.rec", ".mpg"), 0);
  EXPECT_EQ(StringEndsWith(".rec", "Film.rec"), 0);
  EXPECT_EQ(StringEndsWith("", ""), 0);
  EXPECT_EQ(StringEndsWith("Film.rec", ""), 0);
  EXPECT_EQ(StringEndsWith(nullptr, ".rec"), 0);
}

// --- Firmware ------------------------------------------------------------------------

TEST_F(CharsetFirmware, UTFToppyFollowsTheFirmwareFunction) {
  resetUTFToppy();
  // isUTFToppy must answer 1 exactly when the firmware symbol FW_Appl_ConvertToValidUTF8Str
  // resolves to a non-null function.
  EXPECT_EQ(isUTFToppy(), FW_Appl_ConvertToValidUTF8Str() != nullptr ? 1 : 0);
}

}  // namespace
