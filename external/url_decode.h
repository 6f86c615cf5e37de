// Decoding of URL-encoded (form) text: "+" is a space, "%XX" a byte.
#pragma once

#include "platform/tap_types.h"

/// 1 when `c` is 0-9, a-f or A-F, else 0.
int URLishex(int c);

/// Decodes `text` including its terminating NUL into `out` (when not null),
/// storing at most `outSize` bytes and always ending them with a NUL when
/// outSize > 0. Returns the number of bytes the whole decoding produces,
/// the NUL included (more than outSize when the output was cut), or -1 at a
/// "%" not followed by two hex digits; `out` then holds the bytes before it,
/// NUL-terminated.
int URLdecode(const char* text, char* out, dword outSize);
