// The compressed graphics container: a 10-byte header (big-endian: rest of the
// header 8, header CRC, header word, version 1, block count) and the blocks,
// each an 8-byte header (compressed length + 6, CRC, block type, uncompressed
// length) followed by its lh5 stream.
#pragma once

#include "platform/tap_types.h"

/// Called with the percentage done before each block and with 100 at the end.
using TfdProgress = void (*)(dword percent);

/// Compresses `length` bytes at `source` into the container at `destination`
/// (which must have room) in blocks of at most kTfdMaxBlock bytes; returns the
/// container's length, 10 + the sum of (8 + compressed length) over the blocks.
/// A null `destination` only computes that length. 0 for a null `source`, and
/// when a block cannot be compressed (no memory): the container is then not
/// usable. `progress` may be null.
dword CompressTFD(const byte* source, dword length, byte* destination, word blockType,
                  word headerWord, TfdProgress progress);
