/*
 * Splits a request body at each line feed and keeps four keys in a zeroed WebBody. webParseBody
 * bounds the body by its length and its first NUL, then hands each line to takeLine. takeLine
 * copies the line NUL-terminated and splits it at its first '='. It then keeps the value of "dir",
 * "file" or "file_hex", or parses "inode".
 */
#include "external/web_body.h"

#include <cstring>

#include "core/logging.h"

namespace {

// Decimal digits only, within 32 bits; anything else is 0 ("look it up").
dword parseInode(const char* text) {
  // 64 bits let the check see a value past 32 bits before it wraps: "4294967296" gives 0, as do ""
  // and "12a", while "12\r" gives 12.
  std::uint64_t value = 0;
  if (*text < '0' || *text > '9') return 0;
  for (; *text >= '0' && *text <= '9'; text++) {
    value = value * 10 + static_cast<unsigned>(*text - '0');
    if (value > 0xFFFFFFFFu) return 0;
  }
  return *text == '\0' || *text == '\r' ? static_cast<dword>(value) : 0;
}

void keep(char* field, int* has, const char* value) {
  std::strcpy(field, value);  // a value is shorter than its line
  *has = 1;
}

void takeLine(const char* line, dword n, WebBody* out) {
  // Lines over kWebLineMax bytes are skipped whole and counted, so the copy below never passes the
  // end of text.
  if (n > kWebLineMax) {
    out->linesIgnored++;
    LogPrintf(2, "TMA1 body line of %lu bytes ignored.", static_cast<unsigned long>(n));
    return;
  }
  char text[kWebLineMax + 1];
  std::memcpy(text, line, n);
  text[n] = '\0';
  // Only the first '=' splits: "file=a=b" keeps "a=b" as the file.
  char* equals = std::strchr(text, '=');
  if (equals == nullptr) return;
  *equals = '\0';
  const char* key = text;
  const char* value = equals + 1;
  LogPrintf(3, "theKeyword = [%s], theValue = [%s].", key, value);
  if (std::strcmp(key, "dir") == 0) {
    keep(out->dir, &out->hasDir, value);
  } else if (std::strcmp(key, "file") == 0) {
    keep(out->file, &out->hasFile, value);
  } else if (std::strcmp(key, "file_hex") == 0) {
    keep(out->fileHex, &out->hasFileHex, value);
  } else if (std::strcmp(key, "inode") == 0) {
    out->inode = parseInode(value);
  }
}

}  // namespace

void webParseBody(const char* body, dword length, WebBody* out) {
  std::memset(out, 0, sizeof *out);
  if (body == nullptr) return;
  const dword end = static_cast<dword>(strnlen(body, length));
  dword start = 0;
  while (start < end) {
    const void* lf = std::memchr(body + start, '\n', end - start);
    const dword stop =
        lf != nullptr ? static_cast<dword>(static_cast<const char*>(lf) - body) : end;
    takeLine(body + start, stop - start, out);
    // After a last line with no line feed, start passes end and the loop stops; an empty line has
    // no '=' and is ignored.
    start = stop + 1;
  }
}
