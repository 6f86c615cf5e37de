// One block of the compressed graphics container: the lh5 method (LZSS over an
// 8192-byte dictionary, matches of 3 to 256 bytes, static Huffman codes sent
// per Huffman block).
#pragma once

#include "platform/tap_types.h"

/// Largest uncompressed block of the container.
constexpr dword kTfdMaxBlock = 32762;

/// Compresses `length` bytes at `source` into an lh5 stream at `destination`
/// and returns its length. A null `destination` only measures the stream. 0
/// for a null `source`, an empty or too long block (more than kTfdMaxBlock),
/// or when the working memory cannot be allocated; the memory is taken with
/// TAP_MemAlloc and freed before returning. The stream of n bytes is never
/// longer than 2 n + 4096 bytes.
dword CompressBlock(const byte* source, dword length, byte* destination);
