#include "graphics/compress_tfd.h"

#include "graphics/compress_block.h"
#include "graphics/crc16.h"

namespace {

constexpr dword kHeaderSize = 10;
constexpr dword kBlockHeaderSize = 8;
constexpr word kVersion = 1;

void putWord(byte* p, word value) {
  p[0] = static_cast<byte>(value >> 8);
  p[1] = static_cast<byte>(value);
}

// done x 100 / length without 64-bit division (the receiver has no helper for it).
dword percent(dword done, dword length) {
  return done <= 0xFFFFFFFFu / 100 ? done * 100 / length : done / (length / 100);
}

}  // namespace

dword CompressTFD(const byte* source, dword length, byte* destination, word blockType,
                  word headerWord, TfdProgress progress) {
  if (source == nullptr) return 0;
  // The block count is a 16-bit field.
  if (length / kTfdMaxBlock >= 0xFFFF) return 0;
  dword total = kHeaderSize;
  word blocks = 0;
  for (dword done = 0; done < length; done += kTfdMaxBlock) {
    if (progress != nullptr) progress(percent(done, length));
    const dword size = length - done < kTfdMaxBlock ? length - done : kTfdMaxBlock;
    byte* block = destination != nullptr ? destination + total : nullptr;
    const dword packed =
        CompressBlock(source + done, size, block != nullptr ? block + kBlockHeaderSize : nullptr);
    // A block that cannot be written (no memory, or a stream longer than its
    // 16-bit length field holds) would leave a container that cannot be drawn.
    if (packed == 0 || packed > 0xFFFF - 6) return 0;
    if (block != nullptr) {
      putWord(block, static_cast<word>(packed + 6));
      putWord(block + 4, blockType);
      putWord(block + 6, static_cast<word>(size));
      putWord(block + 2, CRC16(0, block + 4, packed + 4));
    }
    total += kBlockHeaderSize + packed;
    blocks++;
  }
  if (destination != nullptr) {
    putWord(destination, 8);
    putWord(destination + 4, headerWord);
    putWord(destination + 6, kVersion);
    putWord(destination + 8, blocks);
    putWord(destination + 2, CRC16(0, destination + 4, 6));
  }
  if (progress != nullptr) progress(100);
  return total;
}
