#include "fonts/fm_blend.h"

dword AlphaLUT[255];

namespace {

struct BlendCache {
  bool valid;
  byte alpha;
  dword under;
  dword result;
};
BlendCache lastBlend;

}  // namespace

byte FM_AlphaBlend(byte alpha, byte foreground, byte background, float factor) {
  if (alpha == 0) return background;
  if (alpha == 255) return foreground;
  const int mixed = ((255 - alpha) * background + alpha * foreground) / 256;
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
  if (lastBlend.valid && lastBlend.alpha == alpha && lastBlend.under == under)
    return lastBlend.result;
  lastBlend = {true, alpha, under, FM_AlphaBlendRGB(alpha, foreground, under, factor)};
  return lastBlend.result;
}

void FM_ResetBlendCache() {
  lastBlend.valid = false;
}
