#include "fonts/fm_blend.h"

dword AlphaLUT[255];

namespace {

// Blends of the current text, one per coverage value: the colour under the
// pixel and the result. Text over a plain background meets the same few
// colours again and again, so most pixels find their blend here. An entry is
// valid while its generation is the current one (a new text starts a new one).
struct BlendEntry {
  dword generation;
  dword under;
  dword result;
};
BlendEntry blends[256];
dword generation = 1;

}  // namespace

byte FM_AlphaBlend(byte alpha, byte foreground, byte background, float factor) {
  if (alpha == 0) return background;
  if (alpha == 255) return foreground;
  const int mixed = ((255 - alpha) * background + alpha * foreground) / 256;
  // A factor of 1 leaves every mixed value (0-254) as it is: no float needed.
  if (factor == 1.0f) return static_cast<byte>(mixed);
  const int scaled = static_cast<int>(static_cast<float>(mixed) * factor);
  if (scaled > 255) return 255;
  return static_cast<byte>(scaled < 0 ? 0 : scaled);
}

dword FM_AlphaBlendRGB(byte alpha, dword foreground, dword background, float factor) {
  dword out = foreground & 0xFF000000;
  for (int shift = 0; shift < 24; shift += 8)
    out |= static_cast<dword>(FM_AlphaBlend(alpha, static_cast<byte>(foreground >> shift),
                                            static_cast<byte>(background >> shift), factor))
           << shift;
  return out;
}

void FM_InitAlphaLUT(dword foreground, dword background, float factor) {
  for (int alpha = 0; alpha < 255; alpha++)
    AlphaLUT[alpha] = FM_AlphaBlendRGB(static_cast<byte>(alpha), foreground, background, factor);
}

dword FM_BlendCached(byte alpha, dword foreground, dword under, float factor) {
  BlendEntry& entry = blends[alpha];
  if (entry.generation == generation && entry.under == under) return entry.result;
  entry = {generation, under, FM_AlphaBlendRGB(alpha, foreground, under, factor)};
  return entry.result;
}

void FM_ResetBlendCache() {
  if (++generation == 0) {
    // After 2^32 texts the old generations come round again: forget them all.
    for (BlendEntry& entry : blends) entry.generation = 0;
    generation = 1;
  }
}
