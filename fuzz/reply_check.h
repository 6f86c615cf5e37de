// What every reply of the web front end must be, whatever the input: its
// stated length, valid UTF-8, no raw control byte but the line breaks and
// tabs between values, quotes that pair up, an object that closes.
#pragma once

#include <cstdlib>
#include <cstring>
#include <string>

#include "support/charset.h"

inline void checkReply(const char* text, unsigned length) {
  if (text == nullptr || std::strlen(text) != length) std::abort();
  const std::string reply(text, length);
  if (reply.rfind("{\"content\":\"evlogue", 0) != 0) std::abort();
  if (reply.size() < 3 || reply.compare(reply.size() - 3, 3, "}\r\n") != 0) std::abort();
  bool inString = false;
  for (std::size_t i = 0; i < reply.size(); i++) {
    const auto c = static_cast<unsigned char>(reply[i]);
    if (c < 0x20 && (inString || (c != '\t' && c != '\r' && c != '\n'))) std::abort();
    if (c >= 0x80) {
      const int n = UTF8SequenceLength(reply.c_str() + i, reply.size() - i);
      if (n == 0) std::abort();
      i += static_cast<std::size_t>(n) - 1;
      continue;
    }
    if (c == '\\') {
      if (!inString || i + 1 >= reply.size()) std::abort();
      i++;
      continue;
    }
    if (c == '"') inString = !inString;
  }
  if (inString) std::abort();
}
