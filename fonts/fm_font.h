// The compiled-in 8-bit fonts and their text functions: measuring and drawing
// ISO 8859-1 text, anti-aliased, clipped, shortened with "..." and aligned.
#pragma once

#include "platform/tap_types.h"

constexpr int kFontGlyphCount = 191;  ///< bytes 32-126 and 160-255

struct tFontGlyph {
  dword width;
  dword height;
  dword offset;  ///< of the glyph's bitmap; glyph 0's field holds the bitmap data's size
};

/// A compiled-in font: the glyph bitmaps (rows of 8-bit coverage, 0 transparent,
/// 255 solid) and one record per glyph. A non-zero size in glyph 0's offset
/// field marks the bitmaps as run-length coded: a byte 0 or 255 is followed by
/// a count of pixels of that value.
struct tFontData {
  const byte* bitmap;
  tFontGlyph glyph[kFontGlyphCount];
};
static_assert(sizeof(tFontGlyph) == 12);
static_assert(sizeof(void*) != 4 || sizeof(tFontData) == 2296);

// Calibri at 12, 14, 16 and 18 point, generated at build time (tools/fontgen).
extern const byte Calibri_12_Bitmap_compressed[];
extern const byte Calibri_14_Bitmap_compressed[];
extern const byte Calibri_16_Bitmap_compressed[];
extern const byte Calibri_18_Bitmap_compressed[];
extern const tFontData Calibri_12_FontData;
extern const tFontData Calibri_14_FontData;
extern const tFontData Calibri_16_FontData;
extern const tFontData Calibri_18_FontData;

/// Bytes 32-126 and 160-255 are drawn; all others are skipped and take no room.
bool FM_isValidCharacter(byte c);
/// Glyph index of `c`: c - 32 for 32-126, c - 65 for 160-255, 0 for the rest.
int FM_CharToIndex(byte c);
/// Width of one character in `font`; 0 for an invalid byte or a null font.
int FM_GetCharWidth(byte c, const tFontData* font);
/// Sum of the widths of the drawable characters; 0 for a null/empty text or null font.
int FM_GetStringWidth(const char* text, const tFontData* font);
/// Largest glyph height among the drawable characters; 0 when there are none.
int FM_GetStringHeight(const char* text, const tFontData* font);

/// Text alignment between x and maxX.
enum : byte { FM_ALIGN_LEFT = 0, FM_ALIGN_CENTER = 1, FM_ALIGN_RIGHT = 2 };
/// What a text too long for its box becomes: cut at the end, cut at the end
/// and ended with "...", or cut at the start and begun with "...".
enum : byte { FM_DOTS_NONE = 0, FM_DOTS_END = 1, FM_DOTS_START = 2 };

/// FM_PutStringAA with the blending factor 1.0.
void FM_PutString(word region, dword x, dword y, dword maxX, const char* text, dword foreground,
                  dword background, const tFontData* font, byte dots, byte align);
/// Draws `text` (at most 255 bytes are used) at (x, y) clipped to maxX. A
/// background with alpha 0 keeps what is under the text; any other fills the
/// box from x to maxX, one pixel higher than the text. The text's pixels are
/// composed in a copy of the screen rectangle, written back in one operation.
void FM_PutStringAA(word region, dword x, dword y, dword maxX, const char* text, dword foreground,
                    dword background, const tFontData* font, byte dots, byte align, float factor);

/// Returns the memory of the decoded glyphs that drawing keeps per font (at
/// shutdown).
void FM_FreeGlyphCache();
