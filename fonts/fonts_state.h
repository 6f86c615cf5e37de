// The font engine's program-wide state: the glyph cache (fm_draw.cpp) and the
// blend cache (fm_blend.cpp), private to their files. FM_ResetBlendCache stays in
// fonts/fm_blend.h: it is also called for every text drawn.
#pragma once

/// Forgets the decoded glyphs without returning their memory: a fresh plug-in
/// on a fresh memory pool.
void FM_ForgetGlyphCache();

/// Puts the font engine's caches back to a fresh load.
void resetFontsState();
