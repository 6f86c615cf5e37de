// Hex text: each byte as two lower-case hex digits, and back. Both return a
// static buffer of their own that the next call overwrites.
#pragma once

/// Size of TextToHex's buffer; it encodes at most kHexTextSize / 2 - 1 bytes.
constexpr int kHexTextSize = 1024;
/// Size of HexToText's buffer; it decodes at most kHexDecodedSize - 1 bytes.
constexpr int kHexDecodedSize = 512;

/// Two "%02x" digits per byte of `text` (longer texts are cut to 511 bytes);
/// "" for null.
const char* TextToHex(const char* text);

/// The bytes of the digit pairs of `hex`, NUL-terminated; an odd last digit is
/// ignored. A pair that does not start with a hex digit repeats the previous
/// byte (0 at the start); a pair whose second character is no hex digit gives
/// its first digit's value. At most 511 bytes; "" for null.
const char* HexToText(const char* hex);
