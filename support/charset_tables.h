// Constant tables behind the DVB text conversions: the upper halves of the
// ISO 8859 parts and of ISO 6937, the ISO 6937 accent pairs, and the case
// tables. Plain data, no state.
#pragma once

#include <array>

#include "platform/tap_types.h"

/// Code points of the bytes 0xA0-0xFF of one character table; 0 = undefined.
using CharTable = std::array<word, 96>;

extern const CharTable UTFLookupISO8859_1;
extern const CharTable UTFLookupISO8859_2;
extern const CharTable UTFLookupISO8859_3;
extern const CharTable UTFLookupISO8859_4;
extern const CharTable UTFLookupISO8859_5;
extern const CharTable UTFLookupISO8859_6;
extern const CharTable UTFLookupISO8859_7;  ///< the 1987 edition: 0xA4, 0xA5, 0xAA undefined
extern const CharTable UTFLookupISO8859_8;
extern const CharTable UTFLookupISO8859_9;
extern const CharTable UTFLookupISO8859_10;
extern const CharTable UTFLookupISO8859_11;
extern const CharTable UTFLookupISO8859_13;
extern const CharTable UTFLookupISO8859_14;
extern const CharTable UTFLookupISO8859_15;
extern const CharTable UTFLookupISO8859_16;
extern const CharTable UTFLookupISO6937;  ///< 0xC1-0xCF hold the combining accents

/// The table of a table number: 1-11 and 13-16 the ISO 8859 part of that
/// number, every other number (0 and 12 among them) ISO 6937.
const CharTable& UTFLookupTable(int tableNumber);

/// One ISO 6937 accent pair: accent byte, base letter, precomposed character.
struct AccentPair {
  byte accent;
  char letter;
  word codePoint;
};
extern const std::array<AccentPair, 53> ISO6937AccentPairs;

/// The precomposed character of an ISO 6937 accent byte and base letter; 0
/// when the pair is not one of ISO6937AccentPairs.
word ISO6937Combine(byte accent, byte letter);

/// ISO 8859-1 capitals 0xC0-0xDD (without 0xD7) and, at the same index,
/// their small letters 0xE0-0xFD (without 0xF7).
extern const std::array<byte, 29> AnsiUpper;
extern const std::array<byte, 29> AnsiLower;

/// The same letters plus Thorn as two-byte UTF-8, capitals and small letters
/// at the same index.
using UTF8Pair = std::array<byte, 2>;
extern const std::array<UTF8Pair, 30> UTF8Upper;
extern const std::array<UTF8Pair, 30> UTF8Lower;
