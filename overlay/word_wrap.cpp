#include "overlay/word_wrap.h"

#include <cstring>

char inWrap[kWrapInSize];
char outWrap[kWrapLines + 1][kWrapLineSize];

namespace {

constexpr byte kPlaceholder = 1;

inline bool isBreak(byte c) {
  return c == '\r' || c == '\n' || c == 0x8A;
}

}  // namespace

// The current line's width is kept as characters are added, and so is the
// width of the word being built, which is also kept at the start of the next
// line (the carry line): a wrap at the last space needs neither copying nor
// measuring, so the cost grows linearly with the text.
int wordWrap(int maxWidth, const tFontData* font) {
  int n = static_cast<int>(strnlen(inWrap, kWrapInSize - 1));
  inWrap[n] = '\0';
  if (n == 0) return 0;
  while (n > 0) {
    const byte last = static_cast<byte>(inWrap[n - 1]);
    if (last != ' ' && !isBreak(last)) break;
    inWrap[--n] = '\0';
  }
  for (int i = 0; i < n; i++) {
    const byte c = static_cast<byte>(inWrap[i]);
    if (isBreak(c))
      inWrap[i] = static_cast<char>(kPlaceholder);
    else if (c != ' ')
      break;
  }
  std::memset(outWrap, 0, sizeof outWrap[0] * kWrapLines);
  if (n == 0) return 1;

  // Per glyph width, looked up once per byte value.
  int widthOf[256];
  for (int c = 0; c < 256; c++) widthOf[c] = FM_GetCharWidth(static_cast<byte>(c), font);

  int L = 0, len = 0, wlen = 0, brk = 0;
  int lineWidth = 0, wordWidth = 0;
  byte prev = 0;
  char* line = outWrap[0];
  char* carry = outWrap[1];
  for (int i = 0; i < n; i++) {
    byte ch = static_cast<byte>(inWrap[i]);
    // A line is also full when it has no room for another byte.
    const bool full = lineWidth >= maxWidth || len >= kWrapLineSize - 1;
    const bool prevBreak = isBreak(prev);
    prev = ch;
    if (prevBreak && isBreak(ch)) {
      inWrap[i] = static_cast<char>(kPlaceholder);
      ch = kPlaceholder;
    }

    if (isBreak(ch)) {
      inWrap[i] = static_cast<char>(kPlaceholder);
      if (L + 1 >= kWrapLines) return kWrapLines;
      L++;
      line = outWrap[L];
      carry = outWrap[L + 1];
      line[0] = static_cast<char>(kPlaceholder);
      line[1] = '\0';
      len = 1;
      lineWidth = widthOf[kPlaceholder];
      brk = 0;
      carry[0] = '\0';
      wlen = 0;
      wordWidth = 0;
    } else if (!full) {
      if (ch == ' ') {
        if (len > 0) {
          brk = len;
          line[len++] = ' ';
          line[len] = '\0';
          lineWidth += widthOf[' '];
          carry[0] = '\0';
          wlen = 0;
          wordWidth = 0;
        }
      } else if (ch != kPlaceholder) {
        line[len++] = static_cast<char>(ch);
        line[len] = '\0';
        carry[wlen++] = static_cast<char>(ch);
        carry[wlen] = '\0';
        lineWidth += widthOf[ch];
        wordWidth += widthOf[ch];
      }
    } else if (brk > 0) {
      // Wrap at the last space: the next line already holds the partial word.
      line[brk] = '\0';
      if (L + 1 >= kWrapLines) return kWrapLines;
      L++;
      line = outWrap[L];
      carry = outWrap[L + 1];
      len = wlen;
      lineWidth = wordWidth;
      brk = ch == ' ' ? wlen : 0;
      carry[0] = '\0';
      wlen = 0;
      wordWidth = 0;
      if (ch != ' ' || len > 0) {
        line[len++] = static_cast<char>(ch);
        line[len] = '\0';
        lineWidth += widthOf[ch];
      }
    } else {
      // One word longer than the line: broken here.
      if (L + 1 >= kWrapLines) return kWrapLines;
      L++;
      line = outWrap[L];
      carry = outWrap[L + 1];
      line[0] = static_cast<char>(ch);
      line[1] = '\0';
      len = 1;
      lineWidth = widthOf[ch];
      carry[0] = '\0';
      wlen = 0;
      wordWidth = 0;
    }
  }
  return L + 1;
}
