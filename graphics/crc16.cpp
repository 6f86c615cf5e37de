#include "graphics/crc16.h"

namespace {

constexpr word tableEntry(word index) {
  word crc = index;
  for (int bit = 0; bit < 8; bit++)
    crc = (crc & 1) ? static_cast<word>((crc >> 1) ^ 0xA001) : crc >> 1;
  return crc;
}

struct Table {
  word entries[256];
};

constexpr Table makeTable() {
  Table t{};
  for (int i = 0; i < 256; i++) t.entries[i] = tableEntry(static_cast<word>(i));
  return t;
}

constexpr Table kTable = makeTable();
static_assert(kTable.entries[1] == 0xC0C1 && kTable.entries[255] == 0x4040);

}  // namespace

// Spelt out as an array of its own so that the table is plain data in the
// plug-in, with no initialiser to run.
#define E(i) kTable.entries[(i)]
#define ROW(i) \
  E(i), E((i) + 1), E((i) + 2), E((i) + 3), E((i) + 4), E((i) + 5), E((i) + 6), E((i) + 7)
#define ROWS(i) ROW(i), ROW((i) + 8), ROW((i) + 16), ROW((i) + 24)
const word CRC16Table[256] = {ROWS(0),   ROWS(32),  ROWS(64),  ROWS(96),
                              ROWS(128), ROWS(160), ROWS(192), ROWS(224)};
#undef ROWS
#undef ROW
#undef E

word CRC16(word start, const void* data, dword length) {
  if (data == nullptr) return start;
  const byte* p = static_cast<const byte*>(data);
  word crc = start;
  for (dword i = 0; i < length; i++)
    crc = static_cast<word>(CRC16Table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8));
  return crc;
}
