// An independent reader of the block chain behind byte 512,000 of a `.inf`,
// written from the layout alone (signature "TFr+", NameLength with the NUL,
// PayloadSize, name, payload), so the tests check the plug-in's blocks against
// something other than the plug-in's own reader.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace infreader {

struct Block {
  std::string name;  ///< without its NUL
  std::string payload;
};

inline std::uint32_t u32At(const std::string& file, std::size_t at) {
  std::uint32_t v = 0;
  std::memcpy(&v, file.data() + at, 4);
  return v;
}

/// The blocks of `file`; `*clean` says whether the chain runs exactly to the
/// end of the file with every name NUL-terminated.
inline std::vector<Block> blocks(const std::string& file, bool* clean) {
  std::vector<Block> out;
  *clean = false;
  std::size_t at = 512000;
  if (file.size() < at) return out;
  while (at < file.size()) {
    if (file.size() - at < 12 || file.compare(at, 4, "TFr+") != 0) return out;
    const std::uint32_t nameLength = u32At(file, at + 4), payloadSize = u32At(file, at + 8);
    const std::size_t nameAt = at + 12;
    if (nameLength == 0 || nameLength > 256 || file.size() - nameAt < nameLength) return out;
    if (file[nameAt + nameLength - 1] != '\0') return out;
    const std::size_t payloadAt = nameAt + nameLength;
    if (file.size() - payloadAt < payloadSize) return out;
    out.push_back({file.substr(nameAt, nameLength - 1), file.substr(payloadAt, payloadSize)});
    at = payloadAt + payloadSize;
  }
  *clean = true;
  return out;
}

}  // namespace infreader
