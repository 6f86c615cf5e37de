// Inputs for the compressor's tests and benchmark, made up here so that every
// machine compresses the same bytes: prose, a table of binary records, a
// picture with flat areas, random bytes.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace samples {

using Bytes = std::vector<std::uint8_t>;

// xorshift32: the same sequence everywhere.
class Random {
 public:
  explicit Random(std::uint32_t seed) : state_(seed ? seed : 1) {}
  std::uint32_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  std::uint32_t below(std::uint32_t n) { return next() % n; }

 private:
  std::uint32_t state_;
};

/// Programme-guide prose of `size` bytes.
inline Bytes text(std::size_t size, std::uint32_t seed = 7) {
  static const char* const words[] = {
      "the",         "news",    "film",      "evening", "programme", "of",        "and",
      "a",           "in",      "with",      "weather", "sport",     "followed",  "by",
      "documentary", "series",  "episode",   "drama",   "comedy",    "presenter", "live",
      "from",        "studio",  "nature",    "history", "children",  "music",     "late",
      "their",       "village", "detective", "mystery", "journey",   "through",   "city",
      "to",          "is",      "on",        "at",      "after",     "before",    "when",
      "finds",       "family",  "secret",    "old",     "new",       "young",     "world"};
  const std::size_t count = sizeof(words) / sizeof(words[0]);
  Random rnd(seed);
  std::string out;
  bool capital = true;
  while (out.size() < size) {
    std::string w = words[rnd.below(static_cast<std::uint32_t>(count))];
    if (capital) w[0] = static_cast<char>(w[0] - 'a' + 'A');
    out += w;
    capital = false;
    const std::uint32_t r = rnd.below(100);
    if (r < 8) {
      out += ". ";
      capital = true;
    } else if (r < 10) {
      out += ".\r\n";
      capital = true;
    } else if (r < 14) {
      out += ", ";
    } else {
      out += ' ';
    }
  }
  out.resize(size);
  return Bytes(out.begin(), out.end());
}

/// `size` bytes of little-endian records: ids, flags, times, short names.
inline Bytes binary(std::size_t size, std::uint32_t seed = 11) {
  static const char* const names[] = {"BBC One", "Film4", "News 24", "Radio 3", "Sky Arts"};
  Random rnd(seed);
  Bytes out;
  std::uint32_t time = 0x0000E1A0;
  for (std::uint32_t i = 0; out.size() < size; i++) {
    std::uint8_t rec[40] = {};
    const std::uint32_t id = 0x45560000 + i * 4;
    time += 60 * (1 + rnd.below(90));
    const std::uint16_t flags = static_cast<std::uint16_t>(1u << rnd.below(6));
    std::memcpy(rec, &id, 4);
    std::memcpy(rec + 4, &time, 4);
    std::memcpy(rec + 8, &flags, 2);
    rec[10] = static_cast<std::uint8_t>(rnd.below(16));
    const std::uint32_t noise = rnd.next();
    std::memcpy(rec + 12, &noise, 4);
    const char* name = names[rnd.below(5)];
    std::memcpy(rec + 16, name, std::strlen(name));
    out.insert(out.end(), rec, rec + sizeof(rec));
  }
  out.resize(size);
  return out;
}

/// A `width` x `height` picture of 32-bit ARGB pixels: a dark background, a
/// framed light panel, coloured bars and a diagonal stroke.
inline std::vector<std::uint32_t> picture(int width, int height) {
  std::vector<std::uint32_t> px(static_cast<std::size_t>(width) * height, 0xFF101018);
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) {
      std::uint32_t& p = px[static_cast<std::size_t>(y) * width + x];
      if (x >= 8 && x < width - 8 && y >= 6 && y < height - 6) {
        const bool frame = x < 10 || x >= width - 10 || y < 8 || y >= height - 8;
        p = frame ? 0xFFE89211 : 0xFF303848;
      }
      if (y >= 20 && y < 30 && x >= 20 && x < 20 + (width - 40) * 2 / 3) p = 0xFF2080E0;
      if (y >= 36 && y < 44 && x >= 20 && x < width / 2) p = 0xFF30C040;
      const int d = x - 3 * y;
      if (d >= 0 && d < 3) p = d == 1 ? 0xFFFFFFFF : 0xFFB0B0B0;
    }
  return px;
}

/// The picture's pixels as the firmware keeps them: little-endian words.
inline Bytes pictureBytes(int width, int height) {
  const std::vector<std::uint32_t> px = picture(width, height);
  Bytes out;
  for (std::uint32_t p : px)
    for (int i = 0; i < 4; i++) out.push_back(static_cast<std::uint8_t>(p >> (8 * i)));
  return out;
}

inline Bytes random(std::size_t size, std::uint32_t seed = 3) {
  Random rnd(seed);
  Bytes out(size);
  for (auto& b : out) b = static_cast<std::uint8_t>(rnd.next() >> 24);
  return out;
}

}  // namespace samples
