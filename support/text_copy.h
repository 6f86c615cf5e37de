// Bounded copies of NUL-terminated text into fixed buffers: the only ones the
// plug-in uses. Every result is cut to fit and always terminated; `size` is
// the destination's size in bytes and must be at least 1.
#pragma once

#include <cstddef>
#include <cstring>
#include <initializer_list>

/// At most `length` characters of `text` (fewer when it ends sooner) into
/// `destination`. Source and destination may overlap.
inline void copyPrefix(char* destination, std::size_t size, const char* text, std::size_t length) {
  std::size_t n = strnlen(text, length);
  if (n > size - 1) n = size - 1;
  std::memmove(destination, text, n);
  destination[n] = '\0';
}

/// `source` into `destination`; a null source gives an empty text.
inline void copyText(char* destination, std::size_t size, const char* source) {
  copyPrefix(destination, size, source != nullptr ? source : "", size);
}

/// Appends `text` to the terminated `destination`.
inline void appendText(char* destination, std::size_t size, const char* text) {
  const std::size_t used = strnlen(destination, size);
  if (used < size) copyPrefix(destination + used, size - used, text, size - used);
}

/// `a` + `b` + `c` + `d` into `destination`.
inline void joinText(char* destination, std::size_t size, const char* a, const char* b,
                     const char* c, const char* d = "") {
  destination[0] = '\0';
  for (const char* part : {a, b, c, d}) appendText(destination, size, part);
}
