/*
 * Decodes the compressed graphics container. tfdDecode checks the header's length, CRC and
 * version, then walks the blocks, checking each block's length and CRC before lh5Decode expands it
 * into the output vector. lh5Decode reads the bit stream through BitReader and copies literals or
 * back-references into the fixed output buffer. At the start of each run of codes it rebuilds
 * three canonical Huffman tables: code lengths, characters-and-lengths, and positions. Every read
 * is checked against the input size and every write against the output size.
 */
#include "sim/tfd_decode.h"

namespace sim {
namespace {

// Table sizes: 510 character codes (256 literals plus match lengths 3 to 256), 14 position codes,
// 19 code-length codes.
constexpr int kNC = 510, kNP = 14, kNT = 19;
constexpr int kMaxLen = 16;

class BitReader {
 public:
  BitReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  /// The next bit, or -1 at the end of the stream.
  int bit() {
    if (pos_ >= size_ * 8) return -1;
    // Bits are read most significant first: pos 10 takes byte 1, bit 7 - 2 = 5.
    const int b = (data_[pos_ >> 3] >> (7 - (pos_ & 7))) & 1;
    pos_++;
    return b;
  }
  /// The next `n` bits (n <= 16), or -1 at the end of the stream.
  long bits(int n) {
    // The end is checked up front, so bit() never returns -1 inside the loop.
    if (pos_ + n > size_ * 8) return -1;
    long v = 0;
    for (int i = 0; i < n; i++) v = v << 1 | bit();
    return v;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// A canonical Huffman code: shorter codes numerically smaller, equal lengths
// in symbol order; or a table of one symbol that takes no bits.
struct Huffman {
  int single = -1;
  int count[kMaxLen + 1] = {};
  int symbol[kNC] = {};

  /// false unless `len` (n entries, each 0-16) forms a complete code.
  bool build(const std::uint8_t* len, int n) {
    single = -1;
    for (int& c : count) c = 0;
    for (int i = 0; i < n; i++) count[len[i]]++;
    // left counts the free codes at each length. It doubles per level, less the codes used there,
    // so a negative value means too many codes and anything but 0 at length 16 means unused codes.
    // Zero lengths fall into count[0] and are ignored.
    long left = 1;
    for (int l = 1; l <= kMaxLen; l++) {
      left = (left << 1) - count[l];
      if (left < 0) return false;
    }
    if (left != 0) return false;
    int offset[kMaxLen + 2] = {};
    // offset[l] is where the symbols of length l start in `symbol`, which is sorted by length,
    // then by symbol index.
    for (int l = 1; l <= kMaxLen; l++) offset[l + 1] = offset[l] + count[l];
    for (int i = 0; i < n; i++)
      if (len[i] != 0) symbol[offset[len[i]]++] = i;
    return true;
  }

  /// The next symbol, or -1 at the end of the stream.
  int decode(BitReader& in) const {
    if (single >= 0) return single;
    // Walks length by length; at each, the codes first to first + count[l] - 1 have that length.
    // With lengths A 1, B 2, C 2: bit 0 gives A; bits 1,0 give code 2 at first 2, so B; bits 1,1
    // give C.
    int code = 0, first = 0, index = 0;
    for (int l = 1; l <= kMaxLen; l++) {
      const int b = in.bit();
      if (b < 0) return -1;
      code |= b;
      if (code - first < count[l]) return symbol[index + code - first];
      index += count[l];
      first = (first + count[l]) << 1;
      code <<= 1;
    }
    return -1;
  }
};

// The code-length and position tables: a count, then lengths 0-6 in three
// bits, longer ones as 111 and a 1 per further step up to a 0; in the
// code-length table (`special` 3) a 2-bit count of zero lengths follows the
// third. A count of 0 gives the only symbol instead.
bool readPtLen(BitReader& in, int nn, int nbits, int special, Huffman* h) {
  // nbits is 5 for the code-length table and 4 for the position table.
  const long n = in.bits(nbits);
  if (n < 0 || n > nn) return false;
  if (n == 0) {
    const long c = in.bits(nbits);
    if (c < 0 || c >= nn) return false;
    h->single = static_cast<int>(c);
    return true;
  }
  std::uint8_t len[kNT] = {};
  int i = 0;
  while (i < n) {
    long c = in.bits(3);
    if (c < 0) return false;
    // For example, 111 then 1, 1, 0 gives length 9; more than 16 is refused.
    if (c == 7) {
      for (;;) {
        const int b = in.bit();
        if (b < 0) return false;
        if (b == 0) break;
        if (++c > kMaxLen) return false;
      }
    }
    len[i++] = static_cast<std::uint8_t>(c);
    // `special` is -1 for the position table and never matches, so that table has no zero run.
    if (i == special) {
      long zeros = in.bits(2);
      if (zeros < 0 || i + zeros > n) return false;
      while (zeros-- > 0) len[i++] = 0;
    }
  }
  // Built over all nn entries: those past n stay zero and get no code.
  return h->build(len, nn);
}

bool readCLen(BitReader& in, const Huffman& t, Huffman* c) {
  const long n = in.bits(9);
  if (n < 0 || n > kNC) return false;
  if (n == 0) {
    const long s = in.bits(9);
    if (s < 0 || s >= kNC) return false;
    c->single = static_cast<int>(s);
    return true;
  }
  std::uint8_t len[kNC] = {};
  int i = 0;
  while (i < n) {
    const int s = t.decode(in);
    if (s < 0) return false;
    // Code-length symbols above 2 are lengths 1 to 16. Symbol 0 is one zero length, 1 reads 4 bits
    // for 3 to 18 zeros, and 2 reads 9 bits for 20 to 531 zeros.
    if (s > 2) {
      len[i++] = static_cast<std::uint8_t>(s - 2);
      continue;
    }
    long run = s == 0 ? 1 : s == 1 ? in.bits(4) : in.bits(9);
    if (run < 0) return false;
    if (s == 1) run += 3;
    if (s == 2) run += 20;
    if (i + run > n) return false;
    while (run-- > 0) len[i++] = 0;
  }
  return c->build(len, kNC);
}

int be16(const std::uint8_t* p) {
  return p[0] << 8 | p[1];
}

// Reflected CRC-16 with polynomial 0xA001 and start value 0, computed one bit at a time.
std::uint16_t crc16(const std::uint8_t* p, std::size_t n) {
  std::uint16_t crc = 0;
  for (std::size_t i = 0; i < n; i++) {
    crc ^= p[i];
    for (int b = 0; b < 8; b++) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
  }
  return crc;
}

}  // namespace

bool lh5Decode(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out, std::size_t outSize) {
  BitReader bits(in, inSize);
  Huffman t, c, p;
  long codesLeft = 0;
  std::size_t pos = 0;
  while (pos < outSize) {
    // Each run of codes starts with its 16-bit count and its three tables; a count of 0 or a
    // stream that has ended is refused.
    if (codesLeft == 0) {
      codesLeft = bits.bits(16);
      if (codesLeft <= 0) return false;
      if (!readPtLen(bits, kNT, 5, 3, &t) || !readCLen(bits, t, &c) ||
          !readPtLen(bits, kNP, 4, -1, &p))
        return false;
    }
    codesLeft--;
    const int code = c.decode(bits);
    if (code < 0) return false;
    if (code < 256) {
      out[pos++] = static_cast<std::uint8_t>(code);
      continue;
    }
    // Code 256 is a match of 3 bytes, code 509 one of 256.
    const std::size_t length = static_cast<std::size_t>(code - 256 + 3);
    const int pc = p.decode(bits);
    if (pc < 0) return false;
    // Position code 0 means distance 1 and 1 means 2. A code above 1 adds pc - 1 extra bits: pc 4
    // with extra 5 gives 8 + 5 + 1 = 14.
    std::size_t distance = 1;
    if (pc == 1) {
      distance = 2;
    } else if (pc > 1) {
      const long extra = bits.bits(pc - 1);
      if (extra < 0) return false;
      distance = (std::size_t{1} << (pc - 1)) + static_cast<std::size_t>(extra) + 1;
    }
    // A match may not reach before the start of the output or past its end.
    if (distance > pos || length > outSize - pos) return false;
    // Copies byte by byte, so a distance shorter than the length repeats recent output: distance 1
    // repeats the last byte.
    for (std::size_t i = 0; i < length; i++, pos++) out[pos] = out[pos - distance];
  }
  // The output must end exactly where a run of codes ends.
  return codesLeft == 0;
}

bool tfdDecode(const std::uint8_t* data, std::size_t size, std::size_t maxOut,
               std::vector<std::uint8_t>* out, std::string* error, std::size_t* used) {
  out->clear();
  // Header: length 8 at byte 0, a CRC over bytes 4 to 9 at byte 2, the version at 6 and the block
  // count at 8; the blocks follow from byte 10.
  if (size < 10) return *error = "container shorter than its header", false;
  if (be16(data) != 8) return *error = "header length is not 8", false;
  if (be16(data + 2) != crc16(data + 4, 6)) return *error = "header CRC does not match", false;
  if (be16(data + 6) != 1) return *error = "container version is not 1", false;
  const int blocks = be16(data + 8);
  std::size_t pos = 10;
  for (int b = 0; b < blocks; b++) {
    const std::string which = "block " + std::to_string(b + 1) + ": ";
    if (size - pos < 8) return *error = which + "header beyond the data", false;
    const std::uint8_t* block = data + pos;
    // Each block holds a length word that counts the six bytes after it plus the data, a CRC over
    // bytes 4 to 7 and the data, and the decoded length at 6. A length of 106 gives 100 packed
    // bytes and a block of 108.
    const std::size_t field = static_cast<std::size_t>(be16(block));
    if (field < 6) return *error = which + "length below 6", false;
    const std::size_t packed = field - 6;
    if (size - pos - 8 < packed) return *error = which + "data beyond the end", false;
    if (be16(block + 2) != crc16(block + 4, packed + 4))
      return *error = which + "CRC does not match", false;
    const std::size_t length = static_cast<std::size_t>(be16(block + 6));
    // Subtracting keeps the check from overflowing, and the difference cannot wrap because out
    // never grows past maxOut.
    if (length > maxOut - out->size()) return *error = which + "more pixels than expected", false;
    const std::size_t at = out->size();
    out->resize(at + length);
    // lh5Decode must fill exactly `length` bytes.
    if (!lh5Decode(block + 8, packed, out->data() + at, length))
      return *error = which + "damaged lh5 stream", false;
    pos += 8 + packed;
  }
  if (used != nullptr) *used = pos;
  return true;
}

}  // namespace sim
