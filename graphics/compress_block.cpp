// The lh5 stream: Huffman blocks, each a 16-bit count of codes, the table of
// the code-length codes (19), the literal-and-length table (510) written with
// them, the position table (14), then the codes. A literal is its byte (0-255),
// a match its length - 3 + 256 followed by the position code of its distance - 1
// (the number of significant bits) and those bits below the leading one.
// Matches are found on chains of earlier positions, one chain per hash of the
// next three bytes, with lazy matching over two positions.
#include "graphics/compress_block.h"

#include "graphics/huffman_code.h"
#include "platform/tap_api.h"

namespace {

constexpr int kNC = 510;  // literals and lengths 3-256
constexpr int kNP = 14;   // position codes for distances up to 8192
constexpr int kNT = 19;   // code-length codes
constexpr int kCBits = 9, kPBits = 4, kTBits = 5;

constexpr dword kDict = 8192;
constexpr dword kMinMatch = 3, kMaxMatch = 256;
constexpr dword kSlots = 16384;  // chain links by position; > kDict so live links never collide
constexpr dword kHashBits = 14;
constexpr dword kHashSize = 1u << kHashBits;
constexpr word kNil = 0xFFFF;
constexpr int kChain = 256;       // earlier positions looked at per search
constexpr dword kGoodLength = 5;  // a match this long: a shorter look one byte on, none two on

constexpr dword kBufSize = 16384;  // codes of one Huffman block
constexpr dword kBufReserve = 24;  // sent when fewer bytes than this remain free

struct Match {
  dword length;  // 0: none
  dword distance;
};

struct Work {
  word head[kHashSize];
  word prev[kSlots];  // per position: the previous one with the same hash
  byte buf[kBufSize];
  dword bufPos, flagPos, codes;
  byte flagMask;

  word cFreq[kNC], pFreq[kNP], tFreq[kNT];
  byte cLen[kNC], pLen[kNP], tLen[kNT];
  word cCode[kNC], pCode[kNP], tCode[kNT];

  HuffmanScratch huffman;

  // bit writer; a null `out` only counts
  byte* out;
  dword outPos;
  dword bits;
  int bitCount;
};

void putBits(Work& w, int n, dword value) {
  w.bits = (w.bits << n) | (value & ((1u << n) - 1));
  w.bitCount += n;
  while (w.bitCount >= 8) {
    w.bitCount -= 8;
    if (w.out != nullptr) w.out[w.outPos] = static_cast<byte>(w.bits >> w.bitCount);
    w.outPos++;
  }
}

// ---- Tables ----

int trimmed(const byte* len, int n) {
  while (n > 0 && len[n - 1] == 0) n--;
  return n;
}

// Lengths sent of the literal table: up to the last one in use, but at least
// three (bsdtar's decoder refuses shorter literal tables).
int cCount(const Work& w) {
  const int n = trimmed(w.cLen, kNC);
  return n < 3 ? 3 : n;
}

// Runs of zero lengths in the literal table: 1-2 as code 0 each, 3-18 as code
// 1 + 4 bits, 19 as codes 0 and 1 + 4 bits, 20 and more as code 2 + 9 bits.
void countTFreq(Work& w) {
  for (int i = 0; i < kNT; i++) w.tFreq[i] = 0;
  const int n = cCount(w);
  for (int i = 0; i < n;) {
    const int k = w.cLen[i++];
    if (k != 0) {
      w.tFreq[k + 2]++;
      continue;
    }
    int run = 1;
    while (i < n && w.cLen[i] == 0) i++, run++;
    if (run <= 2)
      w.tFreq[0] = static_cast<word>(w.tFreq[0] + run);
    else if (run <= 18)
      w.tFreq[1]++;
    else if (run == 19)
      w.tFreq[0]++, w.tFreq[1]++;
    else
      w.tFreq[2]++;
  }
}

void putT(Work& w, int symbol) {
  putBits(w, w.tLen[symbol], w.tCode[symbol]);
}

void writeCLen(Work& w) {
  const int n = cCount(w);
  putBits(w, kCBits, static_cast<dword>(n));
  for (int i = 0; i < n;) {
    const int k = w.cLen[i++];
    if (k != 0) {
      putT(w, k + 2);
      continue;
    }
    int run = 1;
    while (i < n && w.cLen[i] == 0) i++, run++;
    if (run <= 2) {
      for (int j = 0; j < run; j++) putT(w, 0);
    } else if (run <= 18) {
      putT(w, 1);
      putBits(w, 4, static_cast<dword>(run - 3));
    } else if (run == 19) {
      putT(w, 0);
      putT(w, 1);
      putBits(w, 4, 15);
    } else {
      putT(w, 2);
      putBits(w, kCBits, static_cast<dword>(run - 20));
    }
  }
}

// Lengths of the code-length and position tables: 0-6 in three bits, 7 and
// more as 111, one 1 per step beyond 7 and a closing 0. In the code-length
// table a 2-bit count of zero lengths follows the third (`special` 3).
void writePtLen(Work& w, const byte* len, int count, int nbits, int special) {
  const int n = trimmed(len, count);
  putBits(w, nbits, static_cast<dword>(n));
  for (int i = 0; i < n;) {
    const int k = len[i++];
    if (k <= 6)
      putBits(w, 3, static_cast<dword>(k));
    else
      putBits(w, k - 3, (1u << (k - 3)) - 2);
    if (i == special) {
      while (i < 6 && len[i] == 0) i++;
      putBits(w, 2, static_cast<dword>((i - 3) & 3));
    }
  }
}

// The number of significant bits of p (below 8192).
int positionCode(dword p) {
  static constexpr struct Bits {
    byte n[256];
    constexpr Bits() : n{} {
      for (int i = 1; i < 256; i++) n[i] = static_cast<byte>(n[i / 2] + 1);
    }
  } kBits;
  return p < 256 ? kBits.n[p] : 8 + kBits.n[p >> 8];
}

void sendBlock(Work& w) {
  const int cRoot = HuffmanCode(w.huffman, kNC, w.cFreq, w.cLen, w.cCode);
  putBits(w, 16, w.codes);
  // The code-length table always goes out in full, with at least two codes:
  // some decoders (bsdtar's) misread the literal table after a code-length
  // table in its one-symbol form, or after one of fewer than three lengths.
  if (cRoot < 0) {
    countTFreq(w);
    if (w.tFreq[0] == 0 && w.tFreq[1] == 0 && w.tFreq[2] == 0) {
      // All literal lengths equal and no zero runs: one code-length code in
      // use, so code 0 joins it (it is never sent).
      int used = 0;
      for (int i = 3; i < kNT; i++) used += w.tFreq[i] != 0;
      if (used == 1) w.tFreq[0] = 1;
    }
    HuffmanCode(w.huffman, kNT, w.tFreq, w.tLen, w.tCode);
    writePtLen(w, w.tLen, kNT, kTBits, 3);
    writeCLen(w);
  } else {
    // A literal table of one symbol: its one-symbol form, after the smallest
    // full code-length table (lengths 0, 0, 1, 1), which is not used.
    putBits(w, kTBits, 4);
    putBits(w, 3, 0);
    putBits(w, 3, 0);
    putBits(w, 3, 1);
    putBits(w, 2, 0);
    putBits(w, 3, 1);
    putBits(w, kCBits, 0);
    putBits(w, kCBits, static_cast<dword>(cRoot));
  }
  const int pRoot = HuffmanCode(w.huffman, kNP, w.pFreq, w.pLen, w.pCode);
  if (pRoot < 0) {
    writePtLen(w, w.pLen, kNP, kPBits, -1);
  } else {
    putBits(w, kPBits, 0);
    putBits(w, kPBits, static_cast<dword>(pRoot));
  }
  dword pos = 0;
  byte flags = 0;
  for (dword i = 0; i < w.codes; i++) {
    if ((i & 7) == 0)
      flags = w.buf[pos++];
    else
      flags = static_cast<byte>(flags << 1);
    if (flags & 0x80) {
      const int c = w.buf[pos++] + 256;
      putBits(w, w.cLen[c], w.cCode[c]);
      const dword p = static_cast<dword>(w.buf[pos] << 8 | w.buf[pos + 1]);
      pos += 2;
      const int pc = positionCode(p);
      putBits(w, w.pLen[pc], w.pCode[pc]);
      if (pc > 1) putBits(w, pc - 1, p);
    } else {
      const int c = w.buf[pos++];
      putBits(w, w.cLen[c], w.cCode[c]);
    }
  }
  for (int i = 0; i < kNC; i++) w.cFreq[i] = 0;
  for (int i = 0; i < kNP; i++) w.pFreq[i] = 0;
  w.codes = 0;
}

// One code into the block buffer: a flag byte for every eight codes (bit set:
// a match), the literal or length code, and for a match its distance - 1.
void output(Work& w, int c, dword p) {
  w.flagMask = static_cast<byte>(w.flagMask >> 1);
  if (w.flagMask == 0) {
    w.flagMask = 0x80;
    if (w.bufPos >= kBufSize - kBufReserve) {
      sendBlock(w);
      w.bufPos = 0;
    }
    w.flagPos = w.bufPos++;
    w.buf[w.flagPos] = 0;
  }
  w.buf[w.bufPos++] = static_cast<byte>(c);
  w.cFreq[c]++;
  w.codes++;
  if (c >= 256) {
    w.buf[w.flagPos] |= w.flagMask;
    w.buf[w.bufPos++] = static_cast<byte>(p >> 8);
    w.buf[w.bufPos++] = static_cast<byte>(p);
    w.pFreq[positionCode(p)]++;
  }
}

// ---- Match search ----

dword hash3(const byte* p) {
  const dword v = p[0] | static_cast<dword>(p[1]) << 8 | static_cast<dword>(p[2]) << 16;
  return (v * 2654435761u) >> (32 - kHashBits);
}

// The number of bytes a and b have in common, counted on from `l` up to
// `limit`: eight at a time, the first difference found from the lowest set bit
// on little-endian machines.
dword matchLength(const byte* a, const byte* b, dword l, dword limit) {
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  while (l + sizeof(unsigned long) <= limit) {
    unsigned long x, y;  // a machine word
    __builtin_memcpy(&x, a + l, sizeof x);
    __builtin_memcpy(&y, b + l, sizeof y);
    if (x != y) return l + static_cast<dword>(__builtin_ctzl(x ^ y) >> 3);
    l += sizeof x;
  }
#endif
  while (l < limit && a[l] == b[l]) l++;
  return l;
}

// Puts position `pos` at the head of its hash's chain.
void insert(Work& w, const byte* src, dword pos, dword end) {
  if (end - pos < kMinMatch) return;
  const dword h = hash3(src + pos);
  w.prev[pos % kSlots] = w.head[h];
  w.head[h] = static_cast<word>(pos);
}

// Puts position `pos` at the head of its hash's chain and returns the longest
// match among the earlier positions on it, the nearest of equal ones, looking
// at `chain` of them at most (length 0 when none reaches three bytes).
// Positions closer than three bytes to the end are neither searched nor
// inserted.
Match findAndInsert(Work& w, const byte* src, dword pos, dword end, int chain = kChain) {
  const dword avail = end - pos;
  if (avail < kMinMatch) return {0, 0};
  const dword limit = avail < kMaxMatch ? avail : kMaxMatch;
  const dword h = hash3(src + pos);
  dword cur = w.head[h];
  w.prev[pos % kSlots] = static_cast<word>(cur);
  w.head[h] = static_cast<word>(pos);
  Match best{kMinMatch - 1, 0};
  const byte* b = src + pos;
  // pos - 1 - cur below kDict: an earlier position in reach (not kNil).
  for (; chain > 0 && pos - 1 - cur < kDict; chain--, cur = w.prev[cur % kSlots]) {
    const byte* a = src + cur;
    // Only a candidate that agrees at the end of the best match so far can beat it.
    if (a[best.length] != b[best.length]) continue;
    const dword l = matchLength(a, b, 0, limit);
    if (l > best.length) {
      best = {l, pos - cur};
      if (l == limit) break;  // nothing longer to find (and best.length stays below limit)
    }
  }
  return best.length < kMinMatch ? Match{0, 0} : best;
}

void emitMatch(Work& w, const Match& m) {
  output(w, static_cast<int>(m.length - kMinMatch + 256), m.distance - 1);
}

// Lazy matching over two positions: a match is put off for a literal when the
// next position has a longer one (longer by two when it lies further back), and
// for two literals when the position after has one longer by two. From
// kGoodLength on, the next position is looked at more briefly and the one after
// not at all.
void compress(Work& w, const byte* src, dword length) {
  dword pos = 0;
  Match cur = findAndInsert(w, src, 0, length);
  while (pos < length) {
    if (cur.length == 0) {
      output(w, src[pos], 0);
      pos++;
      cur = findAndInsert(w, src, pos, length);
      continue;
    }
    const bool long_ = cur.length >= kGoodLength;
    const Match next = findAndInsert(w, src, pos + 1, length, long_ ? kChain / 4 : kChain);
    if (next.length > cur.length + (next.distance > cur.distance ? 1 : 0)) {
      output(w, src[pos], 0);
      pos++;
      cur = next;
      continue;
    }
    dword inserted = pos + 2;
    if (!long_ && pos + 2 < length) {
      const Match after = findAndInsert(w, src, pos + 2, length);
      inserted = pos + 3;
      if (after.length > cur.length + 1) {
        output(w, src[pos], 0);
        output(w, src[pos + 1], 0);
        pos += 2;
        cur = after;
        continue;
      }
    }
    emitMatch(w, cur);
    for (dword i = inserted; i < pos + cur.length; i++) insert(w, src, i, length);
    pos += cur.length;
    cur = findAndInsert(w, src, pos, length);
  }
  if (w.codes != 0) sendBlock(w);
  putBits(w, 7, 0);  // the last bits, padded to a byte
}

}  // namespace

dword CompressBlock(const byte* source, dword length, byte* destination) {
  if (source == nullptr || length == 0 || length > kTfdMaxBlock) return 0;
  Work* w = static_cast<Work*>(TAP_MemAlloc(sizeof(Work)));
  if (w == nullptr) return 0;
  // The chains need no clearing: a position's link is set when it is inserted.
  for (dword i = 0; i < kHashSize; i++) w->head[i] = kNil;
  for (int i = 0; i < kNC; i++) w->cFreq[i] = 0;
  for (int i = 0; i < kNP; i++) w->pFreq[i] = 0;
  w->bufPos = w->flagPos = w->codes = 0;
  w->flagMask = 0;
  w->out = destination;
  w->outPos = w->bits = 0;
  w->bitCount = 0;
  compress(*w, source, length);
  const dword result = w->outPos;
  TAP_MemFree(w);
  return result;
}
