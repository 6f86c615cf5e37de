// The drawing both font families share: shortening a text to its box with or
// without "...", aligning it, the background, and composing the glyphs in a
// copy of the screen rectangle that is written back in one operation.
#pragma once

#include "platform/tap_types.h"

/// Where the characters' measures and images come from (an 8-bit font or a
/// Unicode font file).
struct FMGlyphSource {
  const void* font;
  int (*width)(const void* font, dword ch);
  int (*height)(const void* font, dword ch);
  /// The width x height coverage bytes of `ch`, decoded into `scratch` when
  /// needed; null when there is nothing to draw.
  const byte* (*coverage)(const void* font, dword ch, byte* scratch, dword scratchSize);
};

/// Most characters of one text: 255 of the text and 3 dots.
constexpr int kFMMaxChars = 258;
/// The screen's width; a region is never wider.
constexpr dword kFMScreenWidth = 720;

/// Draws the `count` characters at `chars` (every one drawable; the array has
/// room for kFMMaxChars) as FM_PutStringAA describes. `dot` is the character
/// used for "...".
void fmComposeText(word region, dword x, dword y, dword maxX, dword* chars, int count, dword dot,
                   dword foreground, dword background, const FMGlyphSource& source, byte dots,
                   byte align, float factor);
