// Reads named sections of an ELF file (32 or 64 bit, little-endian), as the
// firmware's loader reads a plug-in's identification blocks.
#pragma once

#include <map>
#include <string>

namespace sim {

struct ElfFile {
  bool is32Bit = false;
  int machine = 0;
  int type = 0;
  std::map<std::string, std::string> sections;  ///< name -> contents (empty for NOBITS)
};

/// Parses `path`; false with `error` when it is not a readable little-endian ELF file.
bool readElfSections(const std::string& path, ElfFile* elf, std::string* error);

}  // namespace sim
