// Huffman codes of the lh5 stream: complete, canonical, at most 16 bits, also
// where the optimal tree is deeper (Fibonacci frequencies), and the
// one-symbol cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/huffman_code.h"

namespace {

struct Case {
  std::string name;
  std::vector<word> freq;
  int single;  // expected result: -1, or the only symbol
};

std::vector<Case> cases() {
  std::vector<word> fibonacci;  // 24 symbols: an optimal tree 23 levels deep
  for (word a = 1, b = 1; fibonacci.size() < 24;) {
    fibonacci.push_back(a);
    const word c = static_cast<word>(a + b);
    a = b;
    b = c;
  }
  std::vector<word> fibonacciWide(510, 0);  // the same among unused symbols
  for (std::size_t i = 0; i < fibonacci.size(); i++) fibonacciWide[i * 20] = fibonacci[i];
  std::vector<word> one(510, 0);
  one[300] = 7;
  return {
      {"fibonacci", fibonacci, -1},
      {"fibonacci_among_unused", fibonacciWide, -1},
      {"all_equal", std::vector<word>(510, 3), -1},
      {"two", {0, 5, 0, 1}, -1},
      {"one", one, 300},
      {"none", std::vector<word>(14, 0), 0},
  };
}

TEST(HuffmanCode, CompleteCanonicalAndAtMost16Bits) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    const int n = static_cast<int>(c.freq.size());
    HuffmanScratch scratch;
    std::vector<byte> len(c.freq.size(), 99);
    std::vector<word> code(c.freq.size(), 0);
    ASSERT_EQ(HuffmanCode(scratch, n, c.freq.data(), len.data(), code.data()), c.single);
    if (c.single >= 0) {
      for (byte l : len) EXPECT_EQ(l, 0);
      continue;
    }
    unsigned long kraft = 0;
    int longest = 0;
    for (int i = 0; i < n; i++) {
      EXPECT_EQ(len[i] == 0, c.freq[i] == 0) << i;
      longest = std::max(longest, static_cast<int>(len[i]));
      if (len[i] != 0) kraft += 1ul << (16 - len[i]);
      // A more frequent symbol never gets a longer code.
      for (int j = 0; j < n; j++)
        if (c.freq[i] != 0 && c.freq[j] > c.freq[i]) {
          EXPECT_LE(len[j], len[i]) << i << " " << j;
        }
    }
    EXPECT_LE(longest, 16);
    EXPECT_EQ(kraft, 1ul << 16);  // complete: the decoders refuse anything else
    // Canonical: codes counted up by length, then by symbol.
    unsigned next = 0;
    for (int l = 1; l <= 16; l++) {
      for (int i = 0; i < n; i++)
        if (len[i] == l) {
          EXPECT_EQ(code[i], next++) << "symbol " << i;
        }
      next <<= 1;
    }
  }
}

}  // namespace
