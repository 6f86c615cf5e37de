// Blending the foreground of a text into what lies under it.
#pragma once

#include "platform/tap_types.h"

/// One colour per coverage value (index 1-254 used) for the foreground over a
/// solid background, made by FM_InitAlphaLUT.
extern dword AlphaLUT[255];

/// One colour channel: coverage 0 gives `background`, 255 `foreground`, others
/// ((255 - alpha) x background + alpha x foreground) / 256 times `factor`,
/// truncated and limited to 255.
byte FM_AlphaBlend(byte alpha, byte foreground, byte background, float factor);
/// The red, green and blue channels blended; the alpha byte is the foreground's.
dword FM_AlphaBlendRGB(byte alpha, dword foreground, dword background, float factor);
/// Fills AlphaLUT for `foreground` over `background`.
void FM_InitAlphaLUT(dword foreground, dword background, float factor);
/// FM_AlphaBlendRGB over a pixel already on screen, remembering the last blend
/// of every coverage value: the same coverage over the same colour reuses it.
/// The memory is forgotten by FM_ResetBlendCache (at the start of each text
/// drawn, whose foreground and factor it assumes).
dword FM_BlendCached(byte alpha, dword foreground, dword under, float factor);
void FM_ResetBlendCache();
