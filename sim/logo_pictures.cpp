/*
 * Draws simple channel logos in memory and writes them to the simulated disk, either in the raw
 * logo-file format or as a JPEG. logoPicture fills an ARGB buffer with the background colour, a
 * one-pixel white frame and the text in a scaled 5 x 7 font. logoFileImage or jpegEncode then
 * turns that buffer into bytes. The logo-file and jpeg-file steps share one handler, which picks
 * the encoder by its verb and stores the result with writeDiskFile.
 */
#include "sim/logo_pictures.h"

#include <cstring>

#include "sim/disk.h"
#include "sim/jpeg.h"
#include "sim/scenario.h"

namespace sim {
namespace {

// 5 x 7 block glyphs, one row per byte, bit 4 the left column.
struct Glyph {
  char c;
  std::uint8_t rows[7];
};
constexpr Glyph kGlyphs[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
    {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1E, 0x01, 0x01, 0x0E, 0x01, 0x01, 0x1E}},
};
constexpr std::uint8_t kUnknown[7] = {0x1F, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1F};

const std::uint8_t* glyphOf(char c) {
  for (const Glyph& g : kGlyphs)
    if (g.c == c) return g.rows;
  return kUnknown;
}

// Accepts only 1 to `limit`, so a zero or negative size never reaches the pixel buffer.
bool parseSize(const std::string& text, int limit, int* value) {
  long long v = 0;
  if (!parseNumber(text, &v) || v < 1 || v > limit) return false;
  *value = static_cast<int>(v);
  return true;
}

// logo-file|jpeg-file PATH WIDTH HEIGHT COLOR TEXT
ScenarioResult pictureStep(StepContext& c) {
  const std::string& verb = c.words[0];
  int width = 0, height = 0;
  long long color = 0;
  if (c.words.size() != 6 || !parseSize(c.words[2], 720, &width) ||
      !parseSize(c.words[3], 576, &height) || !parseNumber(c.words[4], &color) || color < 0 ||
      color > 0xFFFFFFFFLL)
    return c.invalid(verb + " PATH WIDTH HEIGHT COLOR TEXT");
  const auto pixels = logoPicture(width, height, static_cast<std::uint32_t>(color), c.words[5]);
  std::string bytes;
  if (verb == "jpeg-file") {
    if (!jpegEncode(pixels, width, height, &bytes)) return c.invalid("jpeg-file: cannot encode");
  } else {
    bytes = logoFileImage(width, height, pixels);
  }
  if (!writeDiskFile(c.words[1], bytes)) return c.invalid(verb + ": not a path of the disk");
  c.note(verb + " " + c.words[1] + " written");
  return kScenarioPassed;
}

// Registration runs during static initialisation, and the bool only holds its result. Because of
// &&, jpeg-file is registered only if logo-file was.
[[maybe_unused]] const bool registered = registerScenarioStep("logo-file", false, pictureStep) &&
                                         registerScenarioStep("jpeg-file", false, pictureStep);

}  // namespace

std::vector<std::uint32_t> logoPicture(int width, int height, std::uint32_t color,
                                       const std::string& text) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, color);
  // put clips every write to the picture. That lets the frame and the text be drawn without their
  // own bounds checks, even when the text is wider than the picture at scale 1.
  auto put = [&](int x, int y) {
    if (x >= 0 && y >= 0 && x < width && y < height)
      pixels[static_cast<std::size_t>(y) * width + x] = 0xFFFFFFFF;
  };
  for (int x = 0; x < width; x++) put(x, 0), put(x, height - 1);
  for (int y = 0; y < height; y++) put(0, y), put(width - 1, y);
  // Glyphs scaled to fill about half the height, one column of space between.
  const int n = static_cast<int>(text.size());
  // Scale starts at height / 14, so a 7-row glyph fills about half the height. It then shrinks
  // until n characters of 6 columns fit within width - 4. Example: 100 x 60 with "ZDF" gives 60 /
  // 14 = 4, and 3 * 6 * 4 = 72 fits in 96, so the scale stays 4.
  int scale = height / 14 > 0 ? height / 14 : 1;
  while (scale > 1 && n * 6 * scale > width - 4) scale--;
  // The last character has no trailing space column, hence n * 6 - 1. For the example, left = (100
  // - 17 * 4) / 2 = 16 and top = (60 - 28) / 2 = 16.
  const int left = (width - (n * 6 - 1) * scale) / 2;
  const int top = (height - 7 * scale) / 2;
  for (int i = 0; i < n; i++) {
    const std::uint8_t* rows = glyphOf(text[i]);
    // Dividing by scale maps each picture pixel back to one font cell, so every set bit becomes a
    // scale x scale block.
    for (int gy = 0; gy < 7 * scale; gy++)
      for (int gx = 0; gx < 5 * scale; gx++)
        if (rows[gy / scale] & (0x10 >> (gx / scale))) put(left + i * 6 * scale + gx, top + gy);
  }
  return pixels;
}

std::string logoFileImage(int width, int height, const std::vector<std::uint32_t>& pixels) {
  std::string bytes;
  for (std::uint32_t v : {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)})
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>(v >> shift);
  for (std::uint32_t p : pixels)
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>(p >> shift);
  return bytes;
}

}  // namespace sim
