// Word wrapping of programme texts: line breaks and their placeholder, runs of
// spaces, words longer than a line, the 50-line limit. A font whose every
// drawable character is 10 pixels wide keeps the expected lines easy to check.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "overlay/word_wrap.h"

namespace {

tFontData makeTenPixelFont() {
  tFontData font{};
  for (tFontGlyph& g : font.glyph) g = {10, 12, 0};
  return font;
}
const tFontData kTenPixels = makeTenPixelFont();

std::vector<std::string> wrap(const std::string& text, int maxWidth) {
  std::memset(inWrap, 0, sizeof inWrap);
  std::memcpy(inWrap, text.data(), text.size());
  const int n = wordWrap(maxWidth, &kTenPixels);
  std::vector<std::string> lines;
  for (int i = 0; i < n; i++) lines.push_back(outWrap[i]);
  return lines;
}

std::string repeat(const std::string& s, int times) {
  std::string out;
  for (int i = 0; i < times; i++) out += s;
  return out;
}

struct WrapCase {
  const char* what;
  std::string text;
  int maxWidth;
  std::vector<std::string> lines;
};

TEST(WordWrap, Lines) {
  // Width 50: a line is full once it holds five drawable characters or spaces.
  const WrapCase cases[] = {
      {"empty text", "", 50, {}},
      {"only spaces and breaks", "  \r\n \n ", 50, {""}},
      {"fits on one line", "ab cd", 60, {"ab cd"}},
      {"CR LF CR LF is one break",
       "ab\r\n\r\ncd",
       50,
       {"ab",
        "\x01"
        "cd"}},
      {"DVB line break",
       "ab\x8A"
       "cd",
       50,
       {"ab",
        "\x01"
        "cd"}},
      {"leading breaks and spaces vanish", "\r\n \nab", 50, {"ab"}},
      {"trailing spaces and breaks vanish", "ab \r\n  ", 50, {"ab"}},
      {"placeholder byte is skipped",
       "a\x01"
       "b",
       50,
       {"ab"}},
      {"wrap at the last space", "abc def", 50, {"abc", "def"}},
      {"space at the start of a wrapped line is dropped", "abcd  ef", 50, {"abcd", "ef"}},
      {"word filling the line keeps the space that follows", "abcde fg", 50, {"abcde", " fg"}},
      {"word longer than the line", "abcdefghijkl", 50, {"abcde", "fghij", "kl"}},
      {"long word after a short one", "ab cdefghij", 50, {"ab", "cdefg", "hij"}},
      {"zero-width bytes fill a line by its size",
       repeat("\x02", 300),
       50,
       {repeat("\x02", 255), repeat("\x02", 45)}},
      {"no room at all", "ab", 0, {"", "a", "b"}},
  };
  for (const WrapCase& c : cases) EXPECT_EQ(wrap(c.text, c.maxWidth), c.lines) << c.what;
}

TEST(WordWrap, BreaksBecomePlaceholdersInTheInput) {
  wrap("ab\r\ncd", 50);
  EXPECT_EQ(std::string(inWrap),
            "ab\x01\x01"
            "cd");
}

TEST(WordWrap, FiftyLinesAtMost) {
  // Sixty short lines: fifty are kept.
  const std::vector<std::string> lines = wrap("x" + repeat("\ny", 59), 50);
  ASSERT_EQ(lines.size(), 50u);
  EXPECT_EQ(lines[49], "\x01y");
  // A wrap at the very last character of line 50 still gives fifty lines.
  const std::vector<std::string> last = wrap("x" + repeat("\nx", 48) + "\nabcd e", 50);
  ASSERT_EQ(last.size(), 50u);
  EXPECT_EQ(last[49],
            "\x01"
            "abcd");
}

TEST(WordWrap, UnterminatedInputIsCutAtTheBufferEnd) {
  std::memset(inWrap, 'a', sizeof inWrap);
  const int n = wordWrap(1000, &kTenPixels);
  EXPECT_EQ(n, 50);
  EXPECT_EQ(inWrap[kWrapInSize - 1], '\0');
}

}  // namespace
