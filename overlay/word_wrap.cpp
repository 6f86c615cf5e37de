#include "overlay/word_wrap.h"

#include <cstring>

char inWrap[kWrapInSize];
char outWrap[kWrapLines + 1][kWrapLineSize];

namespace {

constexpr byte kPlaceholder = 1;
constexpr byte kSpaceByte = ' ', kCR = '\r', kLF = '\n', kDVBBreak = 0x8A;

enum : byte { kOther, kSpace, kBreak, kSkip };

// What each byte is to the wrap: CR, LF and 0x8A break lines, the placeholder
// is skipped.
struct ByteClasses {
  byte of[256];
  constexpr ByteClasses() : of() {
    of[kSpaceByte] = kSpace;
    of[kCR] = of[kLF] = of[kDVBBreak] = kBreak;
    of[kPlaceholder] = kSkip;
  }
};
constexpr ByteClasses kClasses;

}  // namespace

// The current line's width is kept as characters are added, with the width up
// to its last space, so the line is never measured again; a wrap at that space
// moves only the partial word after it. Lines are terminated when they are
// left. So the cost grows linearly with the text.
// Above the complexity threshold on purpose: one pass over the text that tracks the line, the word
// and the break point together; split, the three would travel as arguments through every piece.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
int wordWrap(int maxWidth, const tFontData* font) {
  int n = static_cast<int>(strnlen(inWrap, kWrapInSize - 1));
  inWrap[n] = '\0';
  if (n == 0) return 0;
  while (n > 0) {
    const byte last = static_cast<byte>(inWrap[n - 1]);
    if (kClasses.of[last] != kSpace && kClasses.of[last] != kBreak) break;
    inWrap[--n] = '\0';
  }
  for (int i = 0; i < n; i++) {
    const byte c = kClasses.of[static_cast<byte>(inWrap[i])];
    if (c == kBreak)
      inWrap[i] = static_cast<char>(kPlaceholder);
    else if (c != kSpace)
      break;
  }
  for (int i = 0; i < kWrapLines; i++) outWrap[i][0] = '\0';
  if (n == 0) return 1;

  // Glyph widths by byte; bytes without a glyph take no room.
  int widthOf[256] = {};
  if (font != nullptr) {
    for (int c = 32; c <= 126; c++) widthOf[c] = static_cast<int>(font->glyph[c - 32].width);
    for (int c = 160; c <= 255; c++) widthOf[c] = static_cast<int>(font->glyph[c - 65].width);
  }

  int L = 0, len = 0, brk = 0;
  int lineWidth = 0, brkWidth = 0;  // brkWidth: width of the line up to its last space
  bool prevBreak = false;
  char* line = outWrap[0];
  const byte* text = reinterpret_cast<const byte*>(inWrap);
  for (int i = 0; i < n; i++) {
    byte ch = text[i];
    byte cls = kClasses.of[ch];
    // A line is also full when it has no room for another byte.
    const bool full = lineWidth >= maxWidth || len >= kWrapLineSize - 1;
    if (cls != kBreak) {
      prevBreak = false;
      if (!full && cls == kOther) {
        line[len++] = static_cast<char>(ch);
        lineWidth += widthOf[ch];
        continue;
      }
    } else if (prevBreak) {  // a run of line breaks gives one break
      inWrap[i] = static_cast<char>(kPlaceholder);
      ch = kPlaceholder;
      cls = kSkip;
    } else {
      prevBreak = true;
    }

    if (cls == kBreak) {
      inWrap[i] = static_cast<char>(kPlaceholder);
      line[len] = '\0';
      if (L + 1 >= kWrapLines) return kWrapLines;
      line = outWrap[++L];
      line[0] = static_cast<char>(kPlaceholder);
      len = 1;
      lineWidth = widthOf[kPlaceholder];
      brk = 0;
    } else if (!full) {
      // A space ends the word; at the start of a line it is dropped. The
      // placeholder is skipped.
      if (cls == kSpace && len > 0) {
        brk = len;
        line[len++] = ' ';
        lineWidth += widthOf[kSpaceByte];
        brkWidth = lineWidth;
      }
    } else if (brk > 0) {
      // Wrap at the last space: the partial word after it starts the next line.
      const int wlen = len - brk - 1;
      line[brk] = '\0';
      if (L + 1 >= kWrapLines) return kWrapLines;
      char* next = outWrap[++L];
      std::memcpy(next, line + brk + 1, static_cast<std::size_t>(wlen));
      line = next;
      len = wlen;
      lineWidth -= brkWidth;
      brk = 0;
      if (cls != kSpace || len > 0) {
        if (cls == kSpace) {
          brk = len;
          brkWidth = lineWidth + widthOf[kSpaceByte];
        }
        line[len++] = static_cast<char>(ch);
        lineWidth += widthOf[ch];
      }
    } else {
      // One word longer than the line: broken here.
      line[len] = '\0';
      if (L + 1 >= kWrapLines) return kWrapLines;
      line = outWrap[++L];
      line[0] = static_cast<char>(ch);
      len = 1;
      lineWidth = widthOf[ch];
    }
  }
  line[len] = '\0';
  return L + 1;
}
