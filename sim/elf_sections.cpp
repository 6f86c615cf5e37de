#include "sim/elf_sections.h"

#include <cstdint>
#include <fstream>
#include <sstream>

namespace sim {
namespace {

std::uint64_t get(const std::string& data, std::uint64_t offset, int size, bool* ok) {
  if (offset > data.size() || static_cast<std::uint64_t>(size) > data.size() - offset) {
    *ok = false;
    return 0;
  }
  std::uint64_t v = 0;
  for (int i = size - 1; i >= 0; i--) v = v << 8 | static_cast<unsigned char>(data[offset + i]);
  return v;
}

}  // namespace

bool readElfSections(const std::string& path, ElfFile* elf, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot open " + path;
    return false;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  const std::string data = buffer.str();
  if (data.size() < 52 || data.compare(0, 4,
                                       "\x7f"
                                       "ELF") != 0) {
    *error = path + " is not an ELF file";
    return false;
  }
  if (data[5] != 1) {
    *error = path + " is not little-endian";
    return false;
  }
  bool ok = true;
  elf->is32Bit = data[4] == 1;
  const bool b32 = elf->is32Bit;
  elf->type = static_cast<int>(get(data, 16, 2, &ok));
  elf->machine = static_cast<int>(get(data, 18, 2, &ok));
  const std::uint64_t shoff = b32 ? get(data, 32, 4, &ok) : get(data, 40, 8, &ok);
  const std::uint64_t shentsize = get(data, b32 ? 46 : 58, 2, &ok);
  const std::uint64_t shnum = get(data, b32 ? 48 : 60, 2, &ok);
  const std::uint64_t shstrndx = get(data, b32 ? 50 : 62, 2, &ok);
  if (!ok || shstrndx >= shnum || shentsize < (b32 ? 40u : 64u)) {
    *error = path + ": damaged section table";
    return false;
  }
  auto field = [&](std::uint64_t index, int off32, int off64, int size32, int size64) {
    return get(data, shoff + index * shentsize + (b32 ? off32 : off64), b32 ? size32 : size64, &ok);
  };
  const std::uint64_t strOffset = field(shstrndx, 16, 24, 4, 8);
  for (std::uint64_t i = 0; i < shnum && ok; i++) {
    const std::uint64_t nameOff = field(i, 0, 0, 4, 4);
    const std::uint64_t type = field(i, 4, 4, 4, 4);
    const std::uint64_t offset = field(i, 16, 24, 4, 8);
    const std::uint64_t size = field(i, 20, 32, 4, 8);
    std::string name;
    for (std::uint64_t p = strOffset + nameOff; p < data.size() && data[p] != '\0'; p++)
      name += data[p];
    const bool nobits = type == 8;
    if (!nobits && (offset > data.size() || size > data.size() - offset)) ok = false;
    if (ok) elf->sections[name] = nobits ? std::string() : data.substr(offset, size);
  }
  if (!ok) {
    *error = path + ": damaged section table";
    return false;
  }
  return true;
}

}  // namespace sim
