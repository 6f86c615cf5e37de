/*
 * Simulates the receiver's on-screen display: the plug-in's OSD calls create numbered regions of
 * 32-bit ARGB pixels, held row by row in a map, and draw into them. composeScreen lays every shown
 * region over a generated video picture, in creation order, to build the frame that saveScreenshot
 * writes as PNG. Regions flagged as memory regions take drawing but never appear on screen.
 * screenReset drops all regions and starts ids at 1 again.
 */
#include "sim/screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "platform/tap_api.h"
#include "sim/arena.h"
#include "sim/plugin_memory.h"
#include "sim/png_rgb.h"
#include "sim/receiver.h"
#include "sim/tfd_decode.h"

namespace sim {
namespace {

std::map<word, Region> regions;  // by id; ids grow, so map order is creation order
// Id 0 is never handed out, so TAP_Osd_Create can use it as its failure result.
word nextRegion = 1;

Region* findRegion(word id) {
  auto it = regions.find(id);
  return it == regions.end() ? nullptr : &it->second;
}

// Sums are taken in 64 bits so a large x or y cannot wrap around past the check; true only when
// the box lies wholly inside the region, and a zero-sized box at the edge passes.
bool clip(const Region& r, dword x, dword y, dword w, dword h) {
  return static_cast<std::uint64_t>(x) + w <= static_cast<std::uint64_t>(r.w) &&
         static_cast<std::uint64_t>(y) + h <= static_cast<std::uint64_t>(r.h);
}

// Only the top byte of `over` is used as alpha; each channel becomes (o*a + u*(255-a))/255 and the
// result is always opaque, e.g. a=128, o=255, u=0 gives 128.
std::uint32_t blend(std::uint32_t under, std::uint32_t over) {
  const std::uint32_t a = over >> 24;
  if (a == 0xFF) return over;
  if (a == 0) return under;
  std::uint32_t out = 0xFF000000;
  for (int shift = 0; shift < 24; shift += 8) {
    const std::uint32_t u = (under >> shift) & 0xFF, o = (over >> shift) & 0xFF;
    out |= ((o * a + u * (255 - a)) / 255) << shift;
  }
  return out;
}

// A stand-in for the video picture: a calm gradient with colour bars at the top.
std::uint32_t videoPixel(int x, int y) {
  // The top 40 rows hold seven equal bars; x*7/kScreenWidth stays within 0..6 for every x on
  // screen.
  if (y < 40) {
    static const std::uint32_t bars[] = {0xFFC0C0C0, 0xFFC0C000, 0xFF00C0C0, 0xFF00C000,
                                         0xFFC000C0, 0xFFC00000, 0xFF0000C0};
    return bars[x * 7 / kScreenWidth];
  }
  // Red follows x (20..59), green follows y (40..99) and blue follows x+y (90..149), so each
  // channel stays well within its byte.
  const std::uint32_t r = 20 + static_cast<std::uint32_t>(x) * 40 / kScreenWidth;
  const std::uint32_t g = 40 + static_cast<std::uint32_t>(y) * 60 / kScreenHeight;
  const std::uint32_t b =
      90 + static_cast<std::uint32_t>(x + y) * 60 / (kScreenWidth + kScreenHeight);
  return 0xFF000000 | r << 16 | g << 8 | b;
}

// A graphic with compression 2: its pixels (32-bit ARGB words) in the
// compressed container at its data word, or, when that is 0, right behind the
// 16-byte header (compiled-in graphics of a plug-in loaded above 4 GiB).
int putCompressedGd(word rgn, int x, int y, const TYPE_GrData* gd, int sprite) {
  const std::size_t pixels = std::size_t{gd->width} * gd->height * 4;
  const auto* container = gd->data != 0 ? wordToPtr<const std::uint8_t>(gd->data)
                                        : reinterpret_cast<const std::uint8_t*>(gd + 1);
  std::vector<std::uint8_t> decoded;
  std::string error;
  // The container states its own length, as the firmware reads it.
  if (!tfdDecode(container, SIZE_MAX / 2, pixels, &decoded, &error)) {
    noteCall("TAP_Osd_PutGd: " + error);
    return -1;
  }
  // Any size other than exactly width*height*4 bytes is refused before the bytes are read as
  // words.
  if (decoded.size() != pixels) {
    noteCall("TAP_Osd_PutGd: " + std::to_string(decoded.size()) + " bytes for " +
             std::to_string(gd->width) + " x " + std::to_string(gd->height) + " pixels");
    return -1;
  }
  std::vector<std::uint32_t> argb(pixels / 4);
  for (std::size_t i = 0; i < argb.size(); i++)  // little-endian words
    argb[i] = decoded[4 * i] | decoded[4 * i + 1] << 8 | decoded[4 * i + 2] << 16 |
              static_cast<std::uint32_t>(decoded[4 * i + 3]) << 24;
  return TAP_Osd_PutBox(rgn, static_cast<dword>(x), static_cast<dword>(y), gd->width, gd->height,
                        argb.data(), sprite, gd->dataFormat);
}

}  // namespace

// Regions may reach past the screen (up to four times its size, at any position), so each pixel is
// clipped on its own. Later regions are blended over earlier ones.
std::vector<std::uint32_t> composeScreen() {
  std::vector<std::uint32_t> frame(kScreenWidth * kScreenHeight);
  for (int y = 0; y < kScreenHeight; y++)
    for (int x = 0; x < kScreenWidth; x++) frame[y * kScreenWidth + x] = videoPixel(x, y);
  for (const auto& [id, r] : regions) {
    if (r.memory) continue;
    for (int y = 0; y < r.h; y++) {
      const int sy = r.y + y;
      if (sy < 0 || sy >= kScreenHeight) continue;
      for (int x = 0; x < r.w; x++) {
        const int sx = r.x + x;
        if (sx < 0 || sx >= kScreenWidth) continue;
        std::uint32_t& out = frame[sy * kScreenWidth + sx];
        out = blend(out, r.pixels[y * r.w + x]);
      }
    }
  }
  return frame;
}

int shownRegionCount() {
  return static_cast<int>(std::count_if(regions.begin(), regions.end(),
                                        [](const auto& item) { return !item.second.memory; }));
}

bool screenshotsAvailable() {
#ifdef EVLOGUE_HAVE_PNG
  return true;
#else
  return false;
#endif
}

bool saveScreenshot(const std::string& path, std::string* error) {
  const std::vector<std::uint32_t> frame = composeScreen();
  return writeRgbPng(path, kScreenWidth, kScreenHeight, frame.data(), error);
}

void screenReset() {
  regions.clear();
  nextRegion = 1;
}

}  // namespace sim

using namespace sim;

extern "C" {

word TAP_Osd_Create(dword x, dword y, dword w, dword h, byte, int flag) {
  // The colour-depth argument is ignored; a new region starts fully transparent (all zero).
  if (w == 0 || h == 0 || w > 4 * kScreenWidth || h > 4 * kScreenHeight) return 0;
  Region r{static_cast<int>(x),           static_cast<int>(y),
           static_cast<int>(w),           static_cast<int>(h),
           (flag & OSD_Flag_MemRgn) != 0, std::vector<std::uint32_t>(w * h, 0)};
  const word id = nextRegion++;
  regions[id] = std::move(r);
  return id;
}

int TAP_Osd_Delete(word rgn) {
  // 0 only when the id existed; deleting twice gives -1.
  return regions.erase(rgn) == 1 ? 0 : -1;
}

int TAP_Osd_FillBox(word rgn, dword x, dword y, dword w, dword h, dword color) {
  Region* r = findRegion(rgn);
  if (r == nullptr || !clip(*r, x, y, w, h)) return -1;
  for (dword row = y; row < y + h; row++) std::fill_n(r->pixels.begin() + row * r->w + x, w, color);
  return 0;
}

int TAP_Osd_DrawRectangle(word rgn, dword x, dword y, dword w, dword h, dword thick, dword color) {
  // If the borders would overlap, the whole box is filled instead. Otherwise four strips are drawn
  // and their results ORed, so any strip's -1 makes the result -1. A thickness of 0 draws nothing
  // and returns 0.
  if (thick * 2 > w || thick * 2 > h) return TAP_Osd_FillBox(rgn, x, y, w, h, color);
  return TAP_Osd_FillBox(rgn, x, y, w, thick, color) |
         TAP_Osd_FillBox(rgn, x, y + h - thick, w, thick, color) |
         TAP_Osd_FillBox(rgn, x, y, thick, h, color) |
         TAP_Osd_FillBox(rgn, x + w - thick, y, thick, h, color);
}

// Only the fill colour is used; the two other colour arguments are ignored.
int TAP_Osd_Draw3dBoxFill(word rgn, dword x, dword y, dword w, dword h, dword, dword, dword fc) {
  return TAP_Osd_FillBox(rgn, x, y, w, h, fc);
}

int TAP_Osd_PutBox(word rgn, dword x, dword y, dword w, dword h, const void* data, int sprite,
                   byte) {
  Region* r = findRegion(rgn);
  if (r == nullptr || data == nullptr || !clip(*r, x, y, w, h)) return -1;
  const auto* src = static_cast<const std::uint32_t*>(data);
  for (dword row = 0; row < h; row++)
    for (dword col = 0; col < w; col++) {
      std::uint32_t& out = r->pixels[(y + row) * r->w + x + col];
      const std::uint32_t in = src[row * w + col];
      // Without sprite the source word is copied as is, alpha included.
      out = sprite ? blend(out, in) : in;
    }
  return 0;
}

byte* TAP_Osd_SaveBox(word rgn, dword x, dword y, dword w, dword h) {
  Region* r = findRegion(rgn);
  if (r == nullptr || !clip(*r, x, y, w, h)) return nullptr;
  // The buffer comes from the arena and is noted as a plug-in allocation; it holds w*h ARGB words
  // row by row, the layout TAP_Osd_RestoreBox hands back to TAP_Osd_PutBox.
  auto* data = static_cast<std::uint32_t*>(arenaAlloc(static_cast<std::size_t>(w) * h * 4));
  if (data == nullptr) return nullptr;
  notePluginAlloc(data, static_cast<std::size_t>(w) * h * 4);
  for (dword row = 0; row < h; row++)
    std::memcpy(data + row * w, &r->pixels[(y + row) * r->w + x], w * 4);
  return reinterpret_cast<byte*>(data);
}

void TAP_Osd_RestoreBox(word rgn, dword x, dword y, dword w, dword h, void* data) {
  // Restores by plain copy, never blending; a failed put is silently ignored.
  TAP_Osd_PutBox(rgn, x, y, w, h, data, 0, 0);
}

int TAP_Osd_Copy(word srcRgn, word dstRgn, dword srcX, dword srcY, dword w, dword h, dword dstX,
                 dword dstY, int sprite) {
  Region* src = findRegion(srcRgn);
  if (src == nullptr || !clip(*src, srcX, srcY, w, h)) return -1;
  // The box is copied out first, so source and destination may be the same region with overlapping
  // areas.
  std::vector<std::uint32_t> box(static_cast<std::size_t>(w) * h);
  for (dword row = 0; row < h; row++)
    std::memcpy(&box[row * w], &src->pixels[(srcY + row) * src->w + srcX], w * 4);
  return TAP_Osd_PutBox(dstRgn, dstX, dstY, w, h, box.data(), sprite, 0);
}

int TAP_Osd_PutGd(word rgn, int x, int y, TYPE_GrData* gd, int sprite) {
  // Negative positions are refused here, before the cast to dword. Compression 2 goes to the
  // decoder; any other nonzero method, or uncompressed data at word 0, is refused.
  if (gd == nullptr || x < 0 || y < 0) return -1;
  if (gd->compressMethod == 2) return putCompressedGd(rgn, x, y, gd, sprite);
  if (gd->compressMethod != 0 || gd->data == 0) return -1;
  return TAP_Osd_PutBox(rgn, static_cast<dword>(x), static_cast<dword>(y), gd->width, gd->height,
                        wordToPtr<const void>(gd->data), sprite, gd->dataFormat);
}

// Nothing to do: composeScreen always reads the regions' current pixels.
void TAP_Osd_Sync(void) {}

}  // extern "C"
