// Decoding of HTML character references in EPG texts into single bytes of
// the receiver's 8-bit character set (ISO 8859-1 code points).
#pragma once

#include "platform/tap_types.h"

/// Longest entity name between "&" and ";" that is decoded.
constexpr int kHtmlEntityMaxName = 63;

/// Copies `text` into `out`, replacing each "&name;" (the 100 names of HTML 4's
/// markup and Latin-1 entities, case-sensitive), "&#123;" and "&#x7B;" whose
/// value is 32 to 255 by that byte; anything else stays as written.
/// Stores at most outSize - 1 bytes and a NUL after them (the result is never
/// longer than the text). Returns the number of bytes stored, NUL not counted.
int htmlDecode(const char* text, char* out, dword outSize);
