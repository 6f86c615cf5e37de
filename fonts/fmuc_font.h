// Unicode font files (".ufnt") in "/mnt/hd/ProgramFiles/Settings/Fonts/" and
// their text functions for UTF-8 text.
//
// File: "UFNT", a glyph count u32, then count definitions of 12 bytes (code
// point u32, file offset u32, width u16, height u16), little-endian; a
// glyph's data is width x height coverage bytes at its offset.
#pragma once

#include "platform/tap_types.h"

struct tGlyphDefUC {
  dword codePoint;
  dword offset;
  word width;
  word height;
};
static_assert(sizeof(tGlyphDefUC) == 12);

/// A glyph already read from the file.
struct tGlyphCacheUC {
  dword codePoint;
  byte* data;  ///< null until first drawn
  word width;
  word height;
};

/// A loaded font: the open file, its definitions and the glyphs read so far.
struct tFontDataUC {
  int file;  ///< -1 when not loaded
  dword count;
  tGlyphDefUC* defs;
  tGlyphCacheUC* cache;
  char name[64];
};

/// Folder of the font files.
constexpr const char kFontFolder[] = "/mnt/hd/ProgramFiles/Settings/Fonts/";

/// Opens kFontFolder + fileName and loads its definitions; 1 on success, 0 on
/// failure (logged to the support library's log; `font` is then empty). The
/// file's every definition must lie inside it.
int FMUC_LoadFontFile(const char* fileName, tFontDataUC* font);

/// What a font file's header says about the file.
enum FMUCHeader : int {
  kFMUCHeaderFine = 0,
  kFMUCBadHeader,      ///< shorter than the header, or not "UFNT"
  kFMUCTooManyGlyphs,  ///< the glyph table would pass the end of the file
};
/// Checks the header (its first 8 bytes) of a font file of `fileSize` bytes;
/// when fine, `*count` receives the number of glyphs. A FMUCHeader.
int FMUC_CheckHeader(const byte* header, std::uint64_t fileSize, dword* count);
/// Turns the glyph table of a font file of `fileSize` bytes, read into `defs`
/// (`count` records of 12 little-endian bytes), into glyph definitions in
/// place. 0 (logged with the font's `name`) when a glyph lies outside the file.
int FMUC_DecodeGlyphDefs(tGlyphDefUC* defs, dword count, std::uint64_t fileSize, const char* name);
/// Closes the file and frees the definitions and every glyph read.
void FMUC_FreeFontFile(tFontDataUC* font);

/// Called when a font file cannot be opened, with the failure text (set by the
/// menu toolkit, which shows it in a message window); may stay null.
extern void (*FMUC_MissingFontHandler)(const char* failure);

/// The glyph of `codePoint` read from the file on first use; null (logged as
/// "Glyph %x not found") when the font lacks it or it cannot be read.
const tGlyphCacheUC* FMUC_GetGlyph(tFontDataUC* font, dword codePoint);
/// The definition of `codePoint`, or null; reads nothing.
const tGlyphDefUC* FMUC_FindGlyph(const tFontDataUC* font, dword codePoint);

/// Next code point of UTF-8 `text` at `*at` (advanced); a byte that starts no
/// valid sequence stands for itself. 0 at the end.
dword FMUC_NextCodePoint(const char* text, int* at);
/// Code points below 32 and 128-159 are neither looked up nor drawn.
bool FMUC_isDrawable(dword codePoint);

int FMUC_GetStringWidth(const char* text, tFontDataUC* font);
int FMUC_GetStringHeight(const char* text, tFontDataUC* font);
/// As FM_PutStringAA, for UTF-8 text (at most 255 bytes of it) in a Unicode font.
void FMUC_PutStringAA(word region, dword x, dword y, dword maxX, const char* text, dword foreground,
                      dword background, tFontDataUC* font, byte dots, byte align, float factor);
