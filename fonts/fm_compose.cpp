/*
 * Draws one text for both font families. fitText first shortens the character array in place to
 * fit between x and maxX. The text is then measured and aligned, and any solid background is
 * filled. Each glyph's coverage is blended into a copy of the screen rectangle taken by
 * TAP_Osd_SaveBox, and that copy is written back by TAP_Osd_RestoreBox.
 */
#include "fonts/fm_compose.h"

#include <cstddef>

#include "fonts/fm_blend.h"
#include "fonts/fm_font.h"
#include "platform/tap_api.h"

namespace {

// The glyph source may decode a glyph into this buffer; the 8-bit source returns null for a glyph
// larger than it, and that glyph is not drawn.
constexpr dword kScratchSize = 8192;
byte glyphScratch[kScratchSize];

int widthOf(const FMGlyphSource& source, const dword* chars, int count) {
  int width = 0;
  for (int i = 0; i < count; i++) width += source.width(source.font, chars[i]);
  return width;
}

// Cuts the text to fit between x and maxX as `dots` says; false when even the
// shortest form does not fit.
bool fitText(dword x, dword maxX, dword* chars, int* count, dword dot, const FMGlyphSource& source,
             byte dots) {
  int width = widthOf(source, chars, *count);
  const long room = static_cast<long>(maxX) - static_cast<long>(x);
  if (width <= room) return true;
  // Any mode other than end or start dots just drops characters from the end until the rest fits.
  if (dots != FM_DOTS_END && dots != FM_DOTS_START) {
    while (*count > 0 && width > room) width -= source.width(source.font, chars[--*count]);
    return width <= room;
  }
  const int dotsWidth = 3 * source.width(source.font, dot);
  if (dots == FM_DOTS_END) {
    while (*count > 0 && width + dotsWidth > room)
      width -= source.width(source.font, chars[--*count]);
    for (int i = 0; i < 3; i++) chars[(*count)++] = dot;
  } else {
    int first = 0;
    while (first < *count && width + dotsWidth > room)
      width -= source.width(source.font, chars[first++]);
    // The copy order depends on the direction of the move. Example: with first = 1 the kept
    // characters move two places right, so they are copied from the last down. With first = 5 they
    // move left and are copied from the first up.
    const int kept = *count - first;
    // The kept characters move to just after the dots, which may be either way.
    if (first >= 3)
      for (int i = 0; i < kept; i++) chars[3 + i] = chars[first + i];
    else
      for (int i = kept - 1; i >= 0; i--) chars[3 + i] = chars[first + i];
    chars[0] = chars[1] = chars[2] = dot;
    *count = kept + 3;
  }
  // This is false when even the dots alone are wider than the room, and the caller then draws
  // nothing.
  return width + dotsWidth <= room;
}

}  // namespace

void fmComposeText(word region, dword x, dword y, dword maxX, dword* chars, int count, dword dot,
                   dword foreground, dword background, const FMGlyphSource& source, byte dots,
                   byte align, float factor) {
  if (count < 0 || source.font == nullptr || maxX <= x) return;
  // maxX is clamped to column 719, which can bring it down to x or below; the second check catches
  // that.
  if (maxX > kFMScreenWidth - 1) maxX = kFMScreenWidth - 1;
  if (maxX <= x) return;
  if (!fitText(x, maxX, chars, &count, dot, source, dots)) return;

  const dword width = static_cast<dword>(widthOf(source, chars, count));
  dword height = 0;
  for (int i = 0; i < count; i++) {
    const dword h = static_cast<dword>(source.height(source.font, chars[i]));
    if (h > height) height = h;
  }
  dword start = x;
  // Example: x = 100, maxX = 300 and width = 50 give a start of 175 when centred and 250 when
  // right-aligned.
  if (align == FM_ALIGN_CENTER) start = x + (maxX - x - width) / 2;
  if (align == FM_ALIGN_RIGHT) start = maxX - width;

  // A non-zero top byte (alpha) of the background fills the box from x to maxX, one row taller
  // than the tallest glyph. AlphaLUT then holds every partial blend against that one colour.
  const bool solid = (background >> 24) != 0;
  if (solid) {
    TAP_Osd_FillBox(region, x, y, maxX - x + 1, height + 1, background);
    FM_InitAlphaLUT(foreground, background, factor);
  }
  // Each text starts a new blend-cache generation, because the cached blends assume this text's
  // foreground and factor.
  FM_ResetBlendCache();

  const dword boxWidth = width + 1, boxHeight = height + 1;
  byte* saved = TAP_Osd_SaveBox(region, start, y, boxWidth, boxHeight);
  if (saved == nullptr) return;
  dword* box = reinterpret_cast<dword*>(saved);
  dword column = 0;
  for (int i = 0; i < count; i++) {
    const dword w = static_cast<dword>(source.width(source.font, chars[i]));
    const dword h = static_cast<dword>(source.height(source.font, chars[i]));
    const byte* coverage = source.coverage(source.font, chars[i], glyphScratch, kScratchSize);
    if (coverage != nullptr && h <= boxHeight) {
      for (dword row = 0; row < h; row++) {
        dword* out = box + static_cast<std::size_t>(row) * boxWidth + column;
        const byte* in = coverage + static_cast<std::size_t>(row) * w;
        for (dword col = 0; col < w; col++) {
          const byte alpha = in[col];
          // Coverage 0 keeps the pixel below, whether filled or not. Partial coverage uses the
          // table over a solid fill, or blends with the saved screen pixel.
          if (alpha == 0) continue;
          if (alpha == 255)
            out[col] = foreground;
          else if (solid)
            out[col] = AlphaLUT[alpha];
          else
            out[col] = FM_BlendCached(alpha, foreground, out[col], factor);
        }
      }
    }
    // The column advances even for an undrawn glyph, so the glyphs after it keep their places.
    column += w;
  }
  TAP_Osd_RestoreBox(region, start, y, boxWidth, boxHeight, saved);
  TAP_MemFree(saved);
}
