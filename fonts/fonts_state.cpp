/*
 * Resets the font engine's program-wide state by forgetting the glyph cache and then the blend
 * cache.
 */
#include "fonts/fonts_state.h"

#include "fonts/fm_blend.h"

void resetFontsState() {
  FM_ForgetGlyphCache();
  FM_ResetBlendCache();
}
