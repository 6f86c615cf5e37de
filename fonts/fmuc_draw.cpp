/*
 * Measures and draws UTF-8 text in a Unicode font file. FMUC_NextCodePoint walks the text, and
 * code points that are undrawable or missing from the font are skipped. The rest go to
 * fmComposeText through a glyph source whose coverage comes from FMUC_GetGlyph's per-glyph memory.
 */
#include "fonts/fm_compose.h"
#include "fonts/fmuc_font.h"

bool FMUC_isDrawable(dword codePoint) {
  return codePoint >= 32 && !(codePoint >= 128 && codePoint <= 159);
}

dword FMUC_NextCodePoint(const char* text, int* at) {
  const auto* p = reinterpret_cast<const byte*>(text) + *at;
  const byte lead = p[0];
  if (lead == 0) return 0;
  int length = 0;
  dword cp = lead;
  // Example: 0xC3 0xA9 gives (0x03 << 6) | 0x29 = 0xE9. Lead bytes 0x80-0xC1 and 0xF5-0xFF start
  // no sequence and leave length at 0.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07;
  }
  for (int i = 1; i < length; i++) {
    if ((p[i] & 0xC0) != 0x80) {  // also stops at the terminating NUL
      length = 0;
      break;
    }
    cp = cp << 6 | (p[i] & 0x3F);
  }
  // A broken sequence advances by one byte only, so the bytes after it are read again as
  // characters of their own.
  if (length == 0) {
    *at += 1;
    return lead;
  }
  *at += length;
  return cp;
}

namespace {

int glyphWidth(const void* font, dword ch) {
  const tGlyphDefUC* def = FMUC_FindGlyph(static_cast<const tFontDataUC*>(font), ch);
  return def == nullptr ? 0 : def->width;
}

int glyphHeight(const void* font, dword ch) {
  const tGlyphDefUC* def = FMUC_FindGlyph(static_cast<const tFontDataUC*>(font), ch);
  return def == nullptr ? 0 : def->height;
}

// The scratch buffer is not needed here, because a glyph's bytes stay in the font's memory once
// read.
const byte* glyphCoverage(const void* font, dword ch, byte*, dword) {
  const tGlyphCacheUC* glyph =
      FMUC_GetGlyph(const_cast<tFontDataUC*>(static_cast<const tFontDataUC*>(font)), ch);
  return glyph == nullptr ? nullptr : glyph->data;
}

}  // namespace

int FMUC_GetStringWidth(const char* text, tFontDataUC* font) {
  if (text == nullptr || font == nullptr) return 0;
  int width = 0, at = 0;
  for (dword cp; (cp = FMUC_NextCodePoint(text, &at)) != 0;)
    if (FMUC_isDrawable(cp)) width += glyphWidth(font, cp);
  return width;
}

int FMUC_GetStringHeight(const char* text, tFontDataUC* font) {
  if (text == nullptr || font == nullptr) return 0;
  int height = 0, at = 0;
  for (dword cp; (cp = FMUC_NextCodePoint(text, &at)) != 0;) {
    if (!FMUC_isDrawable(cp)) continue;
    const int h = glyphHeight(font, cp);
    if (h > height) height = h;
  }
  return height;
}

void FMUC_PutStringAA(word region, dword x, dword y, dword maxX, const char* text, dword foreground,
                      dword background, tFontDataUC* font, byte dots, byte align, float factor) {
  // Null definitions mean the font is not loaded.
  if (text == nullptr || text[0] == '\0' || font == nullptr || font->defs == nullptr) return;
  // A copy of at most 255 bytes; a sequence cut by that end is dropped.
  char copy[256];
  int length = 0;
  while (length < 255 && text[length] != '\0') {
    copy[length] = text[length];
    length++;
  }
  // A continuation byte just past the cut means a sequence straddles it. Its trailing continuation
  // bytes and its lead are dropped; for example, ... E2 82 | AC loses E2 82.
  if (length == 255 && (static_cast<byte>(text[255]) & 0xC0) == 0x80) {
    while (length > 0 && (static_cast<byte>(copy[length - 1]) & 0xC0) == 0x80) length--;
    if (length > 0 && static_cast<byte>(copy[length - 1]) >= 0xC0) length--;
  }
  copy[length] = '\0';
  dword chars[kFMMaxChars];
  int count = 0, at = 0;
  for (dword cp; (cp = FMUC_NextCodePoint(copy, &at)) != 0;) {
    if (!FMUC_isDrawable(cp)) continue;
    // A glyph the font lacks is skipped and takes no room.
    if (FMUC_FindGlyph(font, cp) == nullptr) {
      FMUC_GetGlyph(font, cp);  // logs the missing glyph
      continue;
    }
    // At most 255 code points can come from 255 bytes, which leaves three places of kFMMaxChars
    // for the dots.
    chars[count++] = cp;
  }
  const FMGlyphSource source = {font, glyphWidth, glyphHeight, glyphCoverage};
  fmComposeText(region, x, y, maxX, chars, count, '.', foreground, background, source, dots, align,
                factor);
}
