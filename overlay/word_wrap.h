// Breaking a long text into lines that fit a pixel width.
#pragma once

#include "fonts/fm_font.h"

constexpr int kWrapInSize = 8192;
constexpr int kWrapLines = 50;      ///< result lines at most
constexpr int kWrapLineSize = 256;  ///< bytes per line, terminator included

/// The text to wrap, NUL-terminated (at most 8191 bytes are used); wrapping
/// edits it in place (line breaks become the placeholder byte 1).
extern char inWrap[kWrapInSize];
/// The result: line i is the string outWrap[i] (51 lines of 256 bytes, 13056 bytes in all).
extern char outWrap[kWrapLines + 1][kWrapLineSize];

/// Wraps inWrap into outWrap for lines narrower than `maxWidth` in `font` and
/// returns the number of lines (0 for an empty text, at most 50; the rest of a
/// longer text is dropped). CR, LF and 0x8A break lines; a run of them gives
/// one break; a line after a break begins with the invisible byte 1. Words
/// are kept whole where a line holds a space, broken otherwise.
int wordWrap(int maxWidth, const tFontData* font);
