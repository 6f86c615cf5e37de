/*
 * Measures text in the compiled-in 8-bit fonts; bytes outside 32-126 and 160-255 take no room.
 */
#include "fonts/fm_font.h"

bool FM_isValidCharacter(byte c) {
  return (c >= 32 && c <= 126) || c >= 160;
}

int FM_CharToIndex(byte c) {
  if (c >= 32 && c <= 126) return c - 32;
  // Byte 160 maps to 95, just after 126's 94, so the 191 glyphs are 0-94 and 95-190. Other bytes
  // get glyph 0, but FM_GetCharWidth and the height loop skip them before that.
  if (c >= 160) return c - 65;
  return 0;
}

int FM_GetCharWidth(byte c, const tFontData* font) {
  if (font == nullptr || !FM_isValidCharacter(c)) return 0;
  return static_cast<int>(font->glyph[FM_CharToIndex(c)].width);
}

int FM_GetStringWidth(const char* text, const tFontData* font) {
  if (text == nullptr || font == nullptr) return 0;
  int width = 0;
  for (const char* p = text; *p != '\0'; p++) width += FM_GetCharWidth(static_cast<byte>(*p), font);
  return width;
}

int FM_GetStringHeight(const char* text, const tFontData* font) {
  if (text == nullptr || font == nullptr) return 0;
  int height = 0;
  for (const char* p = text; *p != '\0'; p++) {
    const byte c = static_cast<byte>(*p);
    if (!FM_isValidCharacter(c)) continue;
    const int h = static_cast<int>(font->glyph[FM_CharToIndex(c)].height);
    if (h > height) height = h;
  }
  return height;
}
