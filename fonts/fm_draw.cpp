#include <cstring>

#include "fonts/fm_compose.h"
#include "fonts/fm_font.h"
#include "fonts/fonts_state.h"
#include "platform/tap_api.h"

namespace {

int glyphWidth(const void* font, dword ch) {
  return FM_GetCharWidth(static_cast<byte>(ch), static_cast<const tFontData*>(font));
}

int glyphHeight(const void* font, dword ch) {
  const auto* f = static_cast<const tFontData*>(font);
  return static_cast<int>(f->glyph[FM_CharToIndex(static_cast<byte>(ch))].height);
}

// Decoding a run-length coded glyph into `out` (its width x height bytes),
// never reading past the glyph's data.
void decodeGlyph(const tFontData* f, int index, byte* out, dword pixels) {
  const dword dataSize = f->glyph[0].offset;
  const dword begin = index == 0 ? 0 : f->glyph[index].offset;
  const dword end = index + 1 < kFontGlyphCount ? f->glyph[index + 1].offset : dataSize;
  dword at = begin, filled = 0;
  while (filled < pixels && at < end) {
    const byte value = f->bitmap[at++];
    dword run = 1;
    if ((value == 0 || value == 255) && at < end) run = f->bitmap[at++];
    if (run > pixels - filled) run = pixels - filled;
    std::memset(out + filled, value, run);
    filled += run;
  }
  std::memset(out + filled, 0, pixels - filled);
}

// Decoded glyphs of the fonts in use, so that a text decodes each glyph once
// per run of the plug-in rather than once per character drawn: one block per
// font from the firmware's pool, glyphs decoded on first use.
constexpr int kCachedFonts = 4;
struct DecodedFont {
  const tFontData* font;
  byte* pixels;                   ///< every glyph's coverage, back to back
  dword offset[kFontGlyphCount];  ///< of each glyph in `pixels`
  bool decoded[kFontGlyphCount];
};
DecodedFont decodedFonts[kCachedFonts];

DecodedFont* decodedFont(const tFontData* f) {
  for (DecodedFont& d : decodedFonts)
    if (d.font == f) return d.pixels != nullptr ? &d : nullptr;
  for (DecodedFont& d : decodedFonts) {
    if (d.font != nullptr) continue;
    dword total = 0;
    for (int i = 0; i < kFontGlyphCount; i++) {
      d.offset[i] = total;
      d.decoded[i] = false;
      total += f->glyph[i].width * f->glyph[i].height;
    }
    d.font = f;
    d.pixels = static_cast<byte*>(TAP_MemAlloc(total > 0 ? total : 1));
    return d.pixels != nullptr ? &d : nullptr;
  }
  return nullptr;
}

// The glyph's coverage rows: plain bitmaps are used where they lie, run-length
// coded ones come decoded from the cache, or (without room for it) decoded
// into `scratch`.
const byte* glyphCoverage(const void* font, dword ch, byte* scratch, dword scratchSize) {
  const auto* f = static_cast<const tFontData*>(font);
  const int index = FM_CharToIndex(static_cast<byte>(ch));
  const tFontGlyph& g = f->glyph[index];
  const dword pixels = g.width * g.height;
  if (f->glyph[0].offset == 0) return f->bitmap + (index == 0 ? 0 : g.offset);
  if (DecodedFont* d = decodedFont(f)) {
    byte* out = d->pixels + d->offset[index];
    if (!d->decoded[index]) {
      decodeGlyph(f, index, out, pixels);
      d->decoded[index] = true;
    }
    return out;
  }
  if (pixels > scratchSize) return nullptr;
  decodeGlyph(f, index, scratch, pixels);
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

void FM_FreeGlyphCache() {
  for (DecodedFont& d : decodedFonts) {
    if (d.pixels != nullptr) TAP_MemFree(d.pixels);
    d.font = nullptr;
    d.pixels = nullptr;
  }
}

void FM_ForgetGlyphCache() {
  for (DecodedFont& d : decodedFonts) {
    d.font = nullptr;
    d.pixels = nullptr;
  }
}
