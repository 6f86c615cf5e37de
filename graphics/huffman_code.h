// Huffman codes of the lh5 stream: code lengths limited to 16 bits, canonical
// codes (shorter codes numerically smaller, equal lengths in symbol order).
#pragma once

#include "platform/tap_types.h"

constexpr int kHuffmanMaxSymbols = 510;
constexpr int kHuffmanMaxLength = 16;

/// Working memory of HuffmanCode, kept by its caller.
struct HuffmanScratch {
  dword nodeFreq[2 * kHuffmanMaxSymbols];
  word parent[2 * kHuffmanMaxSymbols];
  word heap[kHuffmanMaxSymbols + 1];
  word order[kHuffmanMaxSymbols];
  byte depth[2 * kHuffmanMaxSymbols];
};

/// Code lengths (`len`, at most 16) and codes (`code`) for the `n` symbols
/// (at most kHuffmanMaxSymbols) of `freq`; unused symbols get length 0. The
/// code is complete. Returns -1, or the only symbol (0 when none) when fewer
/// than two are used: such a table is sent in its one-symbol form and its code
/// has no bits.
int HuffmanCode(HuffmanScratch& scratch, int n, const word* freq, byte* len, word* code);
