#include "fonts/fm_compose.h"
#include "fonts/fm_font.h"

namespace {

int glyphWidth(const void* font, dword ch) {
  return FM_GetCharWidth(static_cast<byte>(ch), static_cast<const tFontData*>(font));
}

int glyphHeight(const void* font, dword ch) {
  const auto* f = static_cast<const tFontData*>(font);
  return static_cast<int>(f->glyph[FM_CharToIndex(static_cast<byte>(ch))].height);
}

// The glyph's coverage rows: plain bitmaps are used where they lie, run-length
// coded ones are decoded into `scratch`, never reading past the glyph's data.
const byte* glyphCoverage(const void* font, dword ch, byte* scratch, dword scratchSize) {
  const auto* f = static_cast<const tFontData*>(font);
  const int index = FM_CharToIndex(static_cast<byte>(ch));
  const tFontGlyph& g = f->glyph[index];
  const dword pixels = g.width * g.height;
  const dword dataSize = f->glyph[0].offset;
  const dword begin = index == 0 ? 0 : g.offset;
  if (dataSize == 0) return f->bitmap + begin;
  if (pixels > scratchSize) return nullptr;
  const dword end = index + 1 < kFontGlyphCount ? f->glyph[index + 1].offset : dataSize;
  dword at = begin, filled = 0;
  while (filled < pixels && at < end) {
    const byte value = f->bitmap[at++];
    dword run = 1;
    if ((value == 0 || value == 255) && at < end) run = f->bitmap[at++];
    for (; run > 0 && filled < pixels; run--) scratch[filled++] = value;
  }
  while (filled < pixels) scratch[filled++] = 0;
  return scratch;
}

}  // namespace

void FM_PutString(word region, dword x, dword y, dword maxX, const char* text, dword foreground,
                  dword background, const tFontData* font, byte dots, byte align) {
  FM_PutStringAA(region, x, y, maxX, text, foreground, background, font, dots, align, 1.0f);
}

void FM_PutStringAA(word region, dword x, dword y, dword maxX, const char* text, dword foreground,
                    dword background, const tFontData* font, byte dots, byte align, float factor) {
  if (text == nullptr || text[0] == '\0' || font == nullptr) return;
  dword chars[kFMMaxChars];
  int count = 0;
  for (int i = 0; i < 255 && text[i] != '\0'; i++) {
    const byte c = static_cast<byte>(text[i]);
    if (FM_isValidCharacter(c)) chars[count++] = c;
  }
  const FMGlyphSource source = {font, glyphWidth, glyphHeight, glyphCoverage};
  fmComposeText(region, x, y, maxX, chars, count, '.', foreground, background, source, dots, align,
                factor);
}
