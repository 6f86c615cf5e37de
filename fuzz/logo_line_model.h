// The plain model of an addition line of the logo list, shared by the targets
// that check the list's line reader.
#pragma once

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "logos/logo_list.h"

namespace logo_line_model {

// "0x" (either case of x), 16 hex digits, "=" as the 19th character.
inline bool accepts(const std::string& line) {
  if (line.size() < 19 || line[0] != '0' || (line[1] != 'x' && line[1] != 'X') || line[18] != '=')
    return false;
  for (int i = 2; i < 18; i++)
    if (std::strchr("0123456789abcdefABCDEF", line[i]) == nullptr || line[i] == '\0') return false;
  return true;
}

// Every line of `additions` (split at "\n", as the merge reads them) through
// the line reader, the line and the buffers each a heap block of exactly the
// size it is given (`valueSize` at least 1): a line
// must be taken exactly when the model takes it, with a lower-case key of 16
// characters and the value cut to its buffer.
inline void checkAdditionLines(const std::string& additions, std::size_t valueSize = 64) {
  auto check = [](bool ok) {
    if (!ok) std::abort();
  };
  for (std::size_t at = 0; at < additions.size();) {
    std::size_t end = additions.find('\n', at);
    if (end == std::string::npos) end = additions.size();
    const std::string line = additions.substr(at, end - at);
    const std::vector<char> bytes(line.begin(), line.end());  // no NUL behind it
    std::vector<char> key(17);
    std::vector<char> value(valueSize);
    const int ok =
        logoListParseLine(bytes.data(), bytes.size(), key.data(), value.data(), value.size());
    check(ok == (accepts(line) ? 1 : 0));
    if (ok) {
      check(std::strlen(key.data()) == 16 && std::strlen(value.data()) < value.size());
      for (const char* c = key.data(); *c != '\0'; c++) check(!(*c >= 'A' && *c <= 'Z'));
    }
    at = end + 1;
  }
}

}  // namespace logo_line_model
