// DVB text decoding (character-table selectors, ISO 6937, ISO 8859, UTF-8)
// and the small string toolkit built on it.
//
// Texts are NUL-terminated. A "character" is a valid UTF-8 sequence (strict:
// no overlong forms, no surrogates, nothing above U+10FFFF) or else one byte.
// Every function that writes a text takes the size of its destination, cuts a
// text that does not fit before the first character that would not fit (never
// inside a UTF-8 sequence) and always terminates it when the size is not 0.
// Nothing here keeps a pointer to its arguments; memory is owned by the
// caller unless a function says otherwise.
//
// The selector 0x10 is three bytes wide and its second byte is 0x00, so a
// text that starts with 0x10 0x00 is read on past that 0x00: its third byte
// and, when that is not NUL, a NUL-terminated text after it must lie in the
// buffer (a zero-filled field satisfies this). No text that this library
// converts starts with a byte below 0x20, so its results are always safe.
#pragma once

#include <cstddef>

#include "platform/tap_types.h"

/// GetCharTable's answer for a text whose selector says UTF-8 (0x15).
constexpr int kCharTableUTF8 = -1;
/// Bytes that UTF32ToUTF8 may write.
constexpr int kUTF8MaxBytes = 4;

// --- UTF-8 building blocks ------------------------------------------------

/// Length (2-4) of the valid UTF-8 sequence at `source` within `available`
/// bytes, else 0. Never reads past a NUL or past `available`.
int UTF8SequenceLength(const char* source, std::size_t available);
/// 1 when a valid multi-byte UTF-8 sequence starts at `source`, its length in
/// `*length`; else 0 with `*length` = 1. `length` may be null.
int isUTF8Char(const char* source, int* length);
/// Writes `codePoint` as UTF-8 (no NUL) into `target`, which has room for
/// kUTF8MaxBytes; surrogates and values above U+10FFFF become U+FFFD.
/// `*length` (may be null) receives the number of bytes.
void UTF32ToUTF8(dword codePoint, char* target, int* length);
/// The code point of the UTF-8 sequence at `source`, or the first byte's own
/// value when none starts there; `*length` (may be null) receives the bytes read.
dword UTF8ToUTF32(const char* source, int* length);
/// Copies whole characters of `source` (at most `maxBytes` of it, stopping at
/// NUL) into `target` of `targetSize`; returns the bytes written, NUL excluded.
std::size_t CopyWholeChars(char* target, std::size_t targetSize, const char* source,
                           std::size_t maxBytes);
/// Copies `source` (up to its NUL) into `target` of `targetSize` as valid
/// UTF-8: whole sequences as they are, every other byte of 0x80 and above as
/// U+FFFD (3 bytes); stops before a character that would not fit. Returns the
/// bytes written, NUL excluded.
std::size_t CopyAsValidUTF8(char* target, std::size_t targetSize, const char* source);

// --- DVB character-table selector ----------------------------------------

/// The text after its character-table selector (null for null). Only bytes
/// before the terminating NUL are skipped: an empty text stays where it is.
const char* SkipCharTableBytes(const char* text);
/// The character table that applies to `text`: its selector's, else
/// `defaultTable`. Answers 0 for ISO 6937 (also for any number that is not an
/// ISO 8859 part), 1-11 or 13-16 for ISO 8859-N, kCharTableUTF8 for UTF-8.
int GetCharTable(const char* text, byte defaultTable);
/// Scans the text after its selector: `*hasSingleHighBytes` when a byte of
/// 0xA0 or above stands outside a UTF-8 sequence, `*hasUTF8` when any UTF-8
/// sequence occurs. Either pointer may be null.
void GetStringEncoding(const char* text, bool* hasSingleHighBytes, bool* hasUTF8);

// --- DVB text to UTF-8 ------------------------------------------------------

/// Converts the DVB text `source` into UTF-8 in `target` (`targetSize` bytes,
/// no overlap); the selector and any control bytes right after it are not
/// copied. A table position that is undefined drops its byte. Returns 1 when a character came from
/// a table or an ISO 6937 accent pair, else 0 (also for null arguments and for a UTF-8 text).
int StrToUTF8(const char* source, char* target, std::size_t targetSize, byte defaultTable);
/// StrToUTF8 in place; `bufferSize` is the size of the caller's buffer that
/// holds `text`, the result is cut to it. Uses a temporary from TAP_MemAlloc,
/// freed before return. Returns 1, or 0 for a null text, size 0 or no memory.
int StrMkUTF8(char* text, std::size_t bufferSize, byte defaultTable);

// --- UTF-8 to ISO 8859-1 ----------------------------------------------------

/// When `source` holds UTF-8 and no single high byte, writes it as ISO 8859-1
/// into `target` (characters above U+00FF are dropped and logged); otherwise
/// copies it unchanged. Returns 1, or 0 for null arguments or size 0.
int StrToISO(const char* source, char* target, std::size_t targetSize);
/// StrToISO into a new buffer from TAP_MemAlloc that the caller frees with
/// TAP_MemFree; `*result` is null when `source` is null or memory is short.
/// Returns 1 when `*result` was set to a buffer.
int StrToISOAlloc(const char* source, char** result);
/// StrToISO in place (the result is never longer). Returns 1, 0 for null.
int StrMkISO(char* text);

// --- Counting and copying behind the selector ------------------------------

/// Number of characters after the selector; 0 for null.
int strlenUC(const char* text);
/// Copies the selector bytes unchanged (0x10's inner NUL included), then the
/// rest as a NUL-terminated text, into `target` of `targetSize`. When the
/// selector and a NUL do not fit, the result is empty. Returns `target`.
char* strcpyUC(char* target, std::size_t targetSize, const char* source);
/// strcpyUC reading at most `n` bytes of `source` in all (selector included;
/// a selector longer than `n` gives an empty result). Returns `target`.
char* strncpyUC(char* target, std::size_t targetSize, const char* source, std::size_t n);

// --- Case, file names, searching --------------------------------------------

/// Lower-cases `text` in place after its selector: ASCII letters, the ISO
/// 8859-1 capitals as single bytes and, in two-byte UTF-8, the same capitals
/// and Thorn. Other characters are left as they are. The length never changes.
void LowerCase(char* text);
/// Flags of isLegalChar, combined with |.
enum LegalCharFlags : int {
  kLegalNoControl = 1,      ///< C0 and C1 controls are illegal, except LF and the
                            ///< single bytes 0x80, 0x8A, 0x91, 0x92
  kLegalNoLineFeed = 2,     ///< LF and 0x8A (single byte or UTF-8) are illegal
  kLegalNoPathChars = 4,    ///< " * / : < > ? \ | are illegal
  kLegalPrintableASCII = 8  ///< only 0x20-0x7E is legal
};
/// 1 when the character at `character` (a UTF-8 sequence judged whole, by its
/// code point) passes every rule of `flags`; 0 otherwise and for null or NUL.
int isLegalChar(const char* character, int flags);
/// The legal characters of `text`, cut to at most 126 bytes, in a static
/// 512-byte buffer that the next call overwrites (empty for null).
const char* ValidFileName(const char* text, int flags);
/// Replaces `text` by ValidFileName(text, flags) (never longer). Returns `text`.
char* MakeValidFileName(char* text, int flags);
/// The first place in `haystack` where `needle` occurs, compared with the
/// case folding of LowerCase and ignoring both selectors; null when none, or
/// for a null or empty needle. The result points into `haystack`.
const char* stricstr(const char* haystack, const char* needle);
/// 1 when both texts are non-empty and `text` ends with `suffix`.
int StringEndsWith(const char* text, const char* suffix);

// --- Firmware ---------------------------------------------------------------

/// 1 when the firmware has Appl_ConvertToValidUTF8Str (it keeps file names in
/// UTF-8). Asked once; the answer is kept until resetUTFToppy.
int isUTFToppy();
