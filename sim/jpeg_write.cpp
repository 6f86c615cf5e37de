// A small baseline JPEG writer of our own for test pictures, so that the
// simulator writes the same bytes on every build, with or without the JPEG
// library: YCbCr without subsampling, one quantisation table of 4s, an
// integer DCT, and Huffman tables of fixed-length codes (every DC category a
// 4-bit code, every AC symbol an 8-bit code), which any decoder accepts.
#include <cstdint>
#include <string>
#include <vector>

#include "sim/jpeg.h"

namespace sim {
namespace {

// Every DCT coefficient is divided by 4; the DQT segment sends 64 copies of it.
constexpr int kQuant = 4;
// Entry i is the natural index (row * 8 + column) of the i-th coefficient in zigzag order; for
// example entry 2 is 8, the first coefficient of the second row.
constexpr int kZigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                             12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                             35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                             58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};
// cos(k * pi / 16) x 4096 for k = 0..8.
constexpr int kCos[9] = {4096, 4017, 3784, 3406, 2896, 2276, 1567, 799, 0};

// Uses the period 32 and the symmetry about 16 to fold k into 0..16: k = 20 becomes 12, which
// gives -kCos[4] = -2896.
int cosine(int k) {  // cos(k * pi / 16) x 4096 for any k >= 0
  k %= 32;
  if (k > 16) k = 32 - k;
  return k > 8 ? -kCos[16 - k] : kCos[k];
}

// The AC symbols in code order: EOB, ZRL, then run 0-15 x size 1-10.
std::vector<std::uint8_t> acSymbols() {
  // That makes 2 + 16 * 10 = 162 symbols; sizes stop at 10 because coefficients are clamped to
  // ±1023.
  std::vector<std::uint8_t> symbols = {0x00, 0xF0};
  for (int run = 0; run < 16; run++)
    for (int size = 1; size <= 10; size++)
      symbols.push_back(static_cast<std::uint8_t>(run << 4 | size));
  return symbols;
}

// Packs bits most significant first; after each full 0xFF byte it inserts a zero byte, so a
// decoder never reads coded data as a marker.
struct BitWriter {
  std::string* out;
  std::uint32_t buffer = 0;
  int count = 0;
  void put(std::uint32_t bits, int n) {
    for (int i = n - 1; i >= 0; i--) {
      buffer = buffer << 1 | ((bits >> i) & 1);
      if (++count == 8) {
        out->push_back(static_cast<char>(buffer));
        if ((buffer & 0xFF) == 0xFF) out->push_back('\0');
        buffer = 0;
        count = 0;
      }
    }
  }
  // Pads the last partial byte with 1 bits.
  void flush() {
    while (count != 0) put(1, 1);
  }
};

// The number of bits in the magnitude: -5 gives 3, and 0 gives 0.
int category(int value) {
  int magnitude = value < 0 ? -value : value, size = 0;
  while (magnitude > 0) magnitude >>= 1, size++;
  return size;
}

// Negative values are sent as value + 2^size - 1: -5 with size 3 gives 2, written as 010.
std::uint32_t amplitudeBits(int value, int size) {
  return static_cast<std::uint32_t>(value >= 0 ? value : value + (1 << size) - 1);
}

void putWord(std::string* out, int value) {
  out->push_back(static_cast<char>(value >> 8));
  out->push_back(static_cast<char>(value));
}

// Rounds halves away from zero: 7 / 2 gives 4, and -7 / 2 gives -4.
int divRound(std::int64_t value, std::int64_t divisor) {
  return static_cast<int>(value >= 0 ? (value + divisor / 2) / divisor
                                     : -((-value + divisor / 2) / divisor));
}

}  // namespace

bool jpegEncode(const std::vector<std::uint32_t>& argb, int width, int height, std::string* data) {
  // The 65535 limit is there because the frame header stores each side in 16 bits.
  if (width <= 0 || height <= 0 || width > 65535 || height > 65535 ||
      argb.size() != static_cast<std::size_t>(width) * height)
    return false;
  std::string& out = *data;
  out.clear();
  out += "\xFF\xD8";
  // Quantisation table 0.
  out += "\xFF\xDB";
  // 67 = 2 length bytes + 1 precision/id byte + 64 entries.
  putWord(&out, 67);
  out.push_back('\0');
  for (int i = 0; i < 64; i++) out.push_back(static_cast<char>(kQuant));
  // Frame: 8-bit, three components, no subsampling, all on table 0.
  out += "\xFF\xC0";
  // 17 = 2 + 1 + 2 + 2 + 1 + 3 components * 3; the sampling byte 0x11 means 1 x 1, so each MCU
  // holds one block of each component.
  putWord(&out, 17);
  out.push_back(8);
  putWord(&out, height);
  putWord(&out, width);
  out.push_back(3);
  for (int c = 1; c <= 3; c++) out += {static_cast<char>(c), 0x11, 0};
  // Huffman tables: DC 0 (12 categories, 4 bits each) and AC 0 (162 symbols, 8 bits).
  const std::vector<std::uint8_t> ac = acSymbols();
  out += "\xFF\xC4";
  // 2 + (17 + 12) + (17 + 162) = 210; each table has one class/id byte and 16 code-length counts.
  putWord(&out, 2 + 17 + 12 + 17 + static_cast<int>(ac.size()));
  out.push_back(0x00);
  // Twelve codes of length 4 are assigned canonically as 0000 to 1011, so each code equals its
  // category; that is why the DC size itself is written as the code.
  for (int length = 1; length <= 16; length++) out.push_back(length == 4 ? 12 : 0);
  for (int i = 0; i < 12; i++) out.push_back(static_cast<char>(i));
  out.push_back(0x10);
  for (int length = 1; length <= 16; length++)
    out.push_back(length == 8 ? static_cast<char>(ac.size()) : 0);
  for (std::uint8_t s : ac) out.push_back(static_cast<char>(s));
  int acCode[256] = {};
  // All 162 codes are 8 bits long, so symbol ac[i] gets code i; acCode maps a symbol back to its
  // code.
  for (std::size_t i = 0; i < ac.size(); i++) acCode[ac[i]] = static_cast<int>(i);
  // Scan.
  out += "\xFF\xDA";
  putWord(&out, 12);
  out.push_back(3);
  for (int c = 1; c <= 3; c++) out += {static_cast<char>(c), 0};
  // Spectral selection 0 to 63 with successive approximation 0: a single baseline scan.
  out += {0, 63, 0};

  BitWriter bits{&out};
  int previousDc[3] = {0, 0, 0};
  for (int by = 0; by < height; by += 8) {
    for (int bx = 0; bx < width; bx += 8) {
      int samples[3][64];
      for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
          // Blocks that run past the right or bottom edge repeat the last column or row.
          const int px = bx + x < width ? bx + x : width - 1;
          const int py = by + y < height ? by + y : height - 1;
          const std::uint32_t p = argb[static_cast<std::size_t>(py) * width + px];
          const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
          // The standard luma and chroma weights scaled by 65536; subtracting 128 from Y centres
          // it at zero, while Cb and Cr come out centred already.
          samples[0][y * 8 + x] = (19595 * r + 38470 * g + 7471 * b + 32768) / 65536 - 128;
          samples[1][y * 8 + x] = (-11059 * r - 21709 * g + 32768 * b + 32768) / 65536;
          samples[2][y * 8 + x] = (32768 * r - 27439 * g - 5329 * b + 32768) / 65536;
        }
      for (int c = 0; c < 3; c++) {
        int coefficients[64];
        for (int v = 0; v < 8; v++)
          for (int u = 0; u < 8; u++) {
            std::int64_t sum = 0;
            for (int y = 0; y < 8; y++)
              for (int x = 0; x < 8; x++)
                sum += static_cast<std::int64_t>(samples[c][y * 8 + x]) * cosine((2 * x + 1) * u) *
                       cosine((2 * y + 1) * v);
            // 2896 / 4096 is about 1/√2, the DCT's scale factor for the zero frequency.
            if (u == 0) sum = sum * 2896 / 4096;
            if (v == 0) sum = sum * 2896 / 4096;
            // Dividing by 4096 * 4096 removes the two cosine scales, by 4 applies the DCT's 1/4
            // factor, and by kQuant quantises.
            int value = divRound(sum, static_cast<std::int64_t>(4096) * 4096 * 4 * kQuant);
            // The clamp keeps every AC size at 10 or less, so each symbol is in the table; DC
            // differences can then reach 2046, which is category 11, the largest of the 12 DC
            // codes.
            if (value > 1023) value = 1023;
            if (value < -1023) value = -1023;
            coefficients[v * 8 + u] = value;
          }
        const int dc = coefficients[0];
        // Each component's DC value is sent as the difference from that component's previous
        // block.
        const int diff = dc - previousDc[c];
        previousDc[c] = dc;
        const int dcSize = category(diff);
        bits.put(static_cast<std::uint32_t>(dcSize), 4);
        if (dcSize > 0) bits.put(amplitudeBits(diff, dcSize), dcSize);
        int run = 0;
        for (int i = 1; i < 64; i++) {
          const int value = coefficients[kZigzag[i]];
          if (value == 0) {
            run++;
            continue;
          }
          // One ZRL code is sent for each full run of 16 zeros before a nonzero coefficient.
          while (run > 15) {
            bits.put(static_cast<std::uint32_t>(acCode[0xF0]), 8);
            run -= 16;
          }
          const int size = category(value);
          bits.put(static_cast<std::uint32_t>(acCode[run << 4 | size]), 8);
          bits.put(amplitudeBits(value, size), size);
          run = 0;
        }
        // End-of-block is sent only when zeros remain; a block whose last coefficient is nonzero
        // ends without it.
        if (run > 0) bits.put(static_cast<std::uint32_t>(acCode[0x00]), 8);
      }
    }
  }
  // The padding must come before the EOI marker.
  bits.flush();
  out += "\xFF\xD9";
  return true;
}

}  // namespace sim
