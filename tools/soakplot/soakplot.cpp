// soakplot: draws the series that a soak run sampled (the simulator's
// `sample` step) as a PNG of four panels over simulated days: the most memory
// the plug-in held at once in each interval, the memory it held between
// events, its memory blocks and open files (now and the most at once), and the
// EVLG and ".INF" files in its folder. Text is drawn with the plug-in's own compiled-in fonts.
//
// Usage: soakplot SERIES.csv OUT.png "TITLE"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fonts/fm_font.h"
#include "sim/png_rgb.h"

namespace {

// The canvas size in pixels. The panels share the height between the top and bottom margins.
constexpr int kWidth = 960;
constexpr int kHeight = 900;
// The left margin holds the y labels, which are right-aligned 8 pixels left of the axis. The top
// margin holds the title, and the bottom margin holds the day labels and the caption.
constexpr int kLeft = 90, kRight = 24, kTop = 70, kBottom = 60;
// The gap holds one panel's day labels and the next panel's title, which is drawn 24 pixels above
// its top.
constexpr int kPanelGap = 56;
constexpr int kPanels = 4;
constexpr double kTicksPerDay = 8640000.0;

using Rgb = std::uint32_t;  // 0xRRGGBB
constexpr Rgb kWhite = 0xFFFFFF, kBlack = 0x000000, kGrid = 0xDDDDDD, kAxis = 0x555555;

// Row-major pixels on a white background. All drawing goes through blend, which clips to the
// canvas.
struct Image {
  std::vector<Rgb> pixels = std::vector<Rgb>(kWidth * kHeight, kWhite);
  // Each channel is mixed linearly by alpha from 0 to 255. For example, black over white at alpha
  // 128 gives (255*127 + 0*128)/255 = 127. Points off the canvas and alpha 0 or below are ignored.
  void blend(int x, int y, Rgb color, int alpha) {
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight || alpha <= 0) return;
    Rgb& p = pixels[y * kWidth + x];
    Rgb out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
      const int under = (p >> shift) & 0xFF, over = (color >> shift) & 0xFF;
      out |= static_cast<Rgb>((under * (255 - alpha) + over * alpha) / 255) << shift;
    }
    p = out;
  }
  // Both corners are inclusive, and nothing is drawn when x1 < x0 or y1 < y0.
  void fill(int x0, int y0, int x1, int y1, Rgb color) {
    for (int y = y0; y <= y1; y++)
      for (int x = x0; x <= x1; x++) blend(x, y, color, 255);
  }
  // A line `width` pixels wide (a square pen), Bresenham.
  void line(int x0, int y0, int x1, int y1, Rgb color, int width) {
    // dy is kept negative so that one error term serves all octants.
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
      // The pen square spans -(width-1)/2 to +width/2. Width 1 gives one pixel, width 2 gives
      // x0..x0+1, and width 3 gives x0-1..x0+1.
      fill(x0 - (width - 1) / 2, y0 - (width - 1) / 2, x0 + width / 2, y0 + width / 2, color);
      if (x0 == x1 && y0 == y1) break;
      const int e2 = 2 * err;
      if (e2 >= dy) err += dy, x0 += sx;
      if (e2 <= dx) err += dx, y0 += sy;
    }
  }
};

// The run-length coding of the compiled-in fonts: a byte 0 or 255 is followed
// by the count of pixels of that value.
std::vector<unsigned char> glyphCoverage(const tFontData& font, int index) {
  const tFontGlyph& g = font.glyph[index];
  std::vector<unsigned char> out(g.width * g.height, 0);
  // A glyph's data ends at the next glyph's offset. For the last glyph, glyph[0].offset serves as
  // the end, and glyph 0 itself is read from byte 0.
  const dword end =
      index + 1 < kFontGlyphCount ? font.glyph[index + 1].offset : font.glyph[0].offset;
  dword at = index == 0 ? 0 : g.offset;
  std::size_t filled = 0;
  // Decoding stops when the glyph is full or its data runs out. Pixels not reached keep coverage
  // 0, which means transparent.
  while (filled < out.size() && at < end) {
    const unsigned char value = font.bitmap[at++];
    std::size_t run = 1;
    // Any other byte covers one pixel. For example, 255,5,128 gives five pixels of 255, then one
    // of 128. A 0 or 255 that is the last byte of the data counts as one pixel. Runs are cut to
    // the glyph's remaining size.
    if ((value == 0 || value == 255) && at < end) run = font.bitmap[at++];
    run = std::min(run, out.size() - filled);
    std::memset(out.data() + filled, value, run);
    filled += run;
  }
  return out;
}

// Printable ASCII maps to 0..94; for example, 'A' (65) maps to 33. Any other char, including
// negative signed ones, uses glyph 0.
int glyphIndex(char c) {
  return c >= 32 && c <= 126 ? c - 32 : 0;
}

// The width is the plain sum of glyph widths with no kerning; drawText advances by the same
// widths.
int textWidth(const std::string& text, const tFontData& font) {
  int w = 0;
  for (char c : text) w += static_cast<int>(font.glyph[glyphIndex(c)].width);
  return w;
}

// Draws `text` with its top left at (x, y); `align` 0 left, 1 centred, 2 right of x.
void drawText(Image& image, int x, int y, const std::string& text, const tFontData& font, Rgb color,
              int align = 0) {
  x -= align == 1 ? textWidth(text, font) / 2 : align == 2 ? textWidth(text, font) : 0;
  for (char c : text) {
    const int index = glyphIndex(c);
    const tFontGlyph& g = font.glyph[index];
    // The glyph is decoded again for every character drawn.
    const std::vector<unsigned char> coverage = glyphCoverage(font, index);
    for (dword gy = 0; gy < g.height; gy++)
      for (dword gx = 0; gx < g.width; gx++)
        image.blend(x + static_cast<int>(gx), y + static_cast<int>(gy), color,
                    coverage[gy * g.width + gx]);
    x += static_cast<int>(g.width);
  }
}

struct Series {
  std::vector<double> days;
  // Each column holds one value per data row, and column 0 is stored as 0 without being parsed.
  std::vector<std::vector<double>> columns;  // by the CSV's column index
  std::vector<std::string> names;
};

// Returns false when the file has no header line or no data rows. The header is split on bare
// commas without quoting. Days come from column 1, which main then checks is "tick".
bool readSeries(const std::string& path, Series* s) {
  std::ifstream in(path);
  std::string line;
  if (!std::getline(in, line)) return false;
  std::istringstream header(line);
  for (std::string name; std::getline(header, name, ',');) s->names.push_back(name);
  s->columns.resize(s->names.size());
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string field;
    for (std::size_t i = 0; i < s->names.size() && std::getline(fields, field, ','); i++)
      s->columns[i].push_back(i == 0 ? 0 : std::strtod(field.c_str(), nullptr));
  }
  for (double tick : s->columns[1]) s->days.push_back(tick / kTicksPerDay);
  return !s->days.empty();
}

// Returns the first exact name match or -1. drawPanel skips a line whose column is absent.
int column(const Series& s, const std::string& name) {
  for (std::size_t i = 0; i < s.names.size(); i++)
    if (s.names[i] == name) return static_cast<int>(i);
  return -1;
}

// A round step for four grid lines that reach at least `value`: 1, 2 or 5
// times a power of ten (whole numbers for counts).
double niceStep(double value) {
  // Worked examples: 11 gives power 1; 4 and 8 are too small, so the step is 5 and the axis tops
  // at 20. 130 gives power 10, so the step is 50 and the top is 200. Zero or negative gives 1, so
  // yTop is never 0.
  if (value <= 0) return 1;
  const double power = std::pow(10.0, std::floor(std::log10(value / 4)));
  for (double step : {1.0, 2.0, 5.0, 10.0})
    if (4 * step * power >= value) return step * power;
  return 10 * power;
}

// Whole values print without decimals, for example 20. Other values print with one decimal, for
// example 2.5.
std::string number(double v) {
  char text[32];
  if (v == std::floor(v))
    std::snprintf(text, sizeof text, "%.0f", v);
  else
    std::snprintf(text, sizeof text, "%.1f", v);
  return text;
}

struct Line {
  std::string column;
  double scale;  // the value is divided by it (1024: KiB)
  std::string label;
  Rgb color;
  // The width is both the pen width of the plotted line and the height of its legend swatch.
  int width;
};

// Every line of a panel shares one y scale, set from the largest scaled value over all of them.
void drawPanel(Image& image, const Series& s, int top, int height, const std::string& title,
               const std::vector<Line>& lines, double lastDay, bool whole) {
  const tFontData& small = Calibri_14_FontData;
  const int left = kLeft, right = kWidth - kRight, bottom = top + height;
  double maxValue = 0;
  for (const Line& l : lines) {
    const int c = column(s, l.column);
    if (c < 0) continue;
    for (double v : s.columns[c]) maxValue = std::max(maxValue, v / l.scale);
  }
  // The 1.1 leaves headroom above the largest value. whole forces a step of at least 1, so count
  // panels get whole labels. For example, a largest value of 1 gives niceStep(1.1) = 0.5, raised
  // to 1, so yTop is 4; a KiB panel would keep 0.5 and get labels 0.5, 1, 1.5, 2.
  const double yTop = 4 * std::max(niceStep(maxValue * 1.1), whole ? 1.0 : 0.0);
  // Day 0 maps to the left axis and lastDay to the right edge; the result is truncated to whole
  // pixels.
  auto xOf = [&](double day) { return left + static_cast<int>(day / lastDay * (right - left)); };
  auto yOf = [&](double v) { return bottom - static_cast<int>(v / yTop * height); };

  drawText(image, left, top - 24, title, small, kBlack);
  // There are five grid lines from 0 to yTop in quarters. Each label is right-aligned and lifted 8
  // pixels to sit on its line.
  for (int i = 0; i <= 4; i++) {
    const double v = yTop * i / 4;
    image.line(left, yOf(v), right, yOf(v), kGrid, 1);
    drawText(image, left - 8, yOf(v) - 8, number(v), small, kAxis, 2);
  }
  // One grid line per whole day. lastDay is a whole number, so the last line falls on the right
  // edge.
  for (int day = 0; day <= static_cast<int>(lastDay); day++) {
    image.line(xOf(day), top, xOf(day), bottom, kGrid, 1);
    drawText(image, xOf(day), bottom + 4, std::to_string(day), small, kAxis, 1);
  }
  image.line(left, top, left, bottom, kAxis, 1);
  image.line(left, bottom, right, bottom, kAxis, 1);

  int legendX = right;
  // Entries are placed from the right edge leftwards in reverse order, so they read left to right
  // in list order. Each label has a 20-pixel swatch 6 pixels to its left, and the 44-pixel step
  // covers the swatch and the gap.
  for (auto l = lines.rbegin(); l != lines.rend(); ++l) {
    legendX -= textWidth(l->label, small);
    drawText(image, legendX, top - 24, l->label, small, kBlack);
    image.fill(legendX - 26, top - 15, legendX - 6, top - 15 + l->width - 1, l->color);
    legendX -= 44;
  }
  // The data is drawn last, over the grid, by joining consecutive samples; a series with a single
  // sample draws nothing.
  for (const Line& l : lines) {
    const int c = column(s, l.column);
    if (c < 0) continue;
    for (std::size_t i = 1; i < s.days.size(); i++)
      image.line(xOf(s.days[i - 1]), yOf(s.columns[c][i - 1] / l.scale), xOf(s.days[i]),
                 yOf(s.columns[c][i] / l.scale), l.color, l.width);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: soakplot SERIES.csv OUT.png \"TITLE\"\n");
    return 2;
  }
  Series s;
  // Days are always read from column 1, so that column must be the "tick" column.
  if (!readSeries(argv[1], &s) || column(s, "tick") != 1) {
    std::fprintf(stderr, "soakplot: %s is not a series of the sample step\n", argv[1]);
    return 1;
  }
  // The time axis is rounded up to whole days with at least one day; for example, a last sample at
  // 2.3 days gives 3, and one at 0.4 gives 1.
  const double lastDay = std::max(1.0, std::ceil(s.days.back()));
  Image image;
  drawText(image, kWidth / 2, 14, argv[3], Calibri_18_FontData, kBlack, 1);
  // (900 - 70 - 60 - 3*56) / 4 = 602 / 4, giving 150 pixels per panel with integer division.
  const int panel = (kHeight - kTop - kBottom - (kPanels - 1) * kPanelGap) / kPanels;
  // There is one list of lines per panel, in the same order as titles.
  const std::vector<std::vector<Line>> lines = {
      {{"peak_bytes", 1024, "most held at once since the previous sample", 0xD9541E, 2}},
      {{"bytes", 1024, "held at the sample", 0x1F6FB4, 2}},
      {{"blocks", 1, "memory blocks", 0x1F6FB4, 2},
       {"files", 1, "open files", 0xD9541E, 3},
       {"peak_files", 1, "most open at once", 0x7A3DB8, 2}},
      {{"evlg_files", 1, "EVLG files", 0x2E9A3A, 4}, {"inf_files", 1, ".INF links", 0x7A3DB8, 1}},
  };
  const char* titles[] = {"Plug-in memory, most at once (KiB)", "Plug-in memory held (KiB)",
                          "Memory blocks and open files (count)",
                          "Files in the plug-in folder (count; the two lines lie on each other)"};
  // Panel tops are 70, 276, 482 and 688. The last bottom is 838, leaving room for day labels at
  // 842 and the caption at 866. Panels 2 and 3 hold counts, so they get whole steps.
  for (int p = 0; p < kPanels; p++)
    drawPanel(image, s, kTop + p * (panel + kPanelGap), panel, titles[p], lines[p], lastDay,
              p >= 2);
  drawText(image, kWidth / 2, kHeight - 34,
           "Simulated time (days); one sample every half hour, the last after the plug-in was "
           "stopped",
           Calibri_14_FontData, kBlack, 1);
  std::string error;
  // A failed PNG write is reported with exit status 1, the same status as an unreadable series.
  if (!sim::writeRgbPng(argv[2], kWidth, kHeight, image.pixels.data(), &error)) {
    std::fprintf(stderr, "soakplot: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
