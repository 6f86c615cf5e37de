// Building the web front end's replies: a substring search and appends at
// the known end of a reply buffer, plain or JSON-escaped. Every append is
// bounded by the buffer's size: a text that does not fit is cut, the buffer
// always ends with a NUL.
#pragma once

#include "platform/tap_types.h"

/// Byte offset of the first `needle` in `haystack`; -1 when absent or either is null.
int instr(const char* haystack, const char* needle);

/// Appends `n` bytes of `text` at buffer + *length (n = 0: strlen(text)); a text
/// shorter than n is padded with NUL bytes up to n. Advances *length by the bytes
/// written, writes a NUL after them and returns the new end. Writes stay inside
/// `bufferSize` bytes: what does not fit is cut.
char* stringCat(char* buffer, dword bufferSize, dword* length, const char* text, dword n);

/// As stringCat, but `text` (n bytes that must be readable; n = 0: strlen) is
/// JSON-escaped: bytes 1-7 are dropped, 8/9/10/12/13 become \b \t \n \f \r,
/// '"' '/' '\' get a backslash, other bytes below 32 become \u00XX, the rest is
/// copied. A cut never splits an escape.
char* stringCatEscape(char* buffer, dword bufferSize, dword* length, const char* text, dword n);
