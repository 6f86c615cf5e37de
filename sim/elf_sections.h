// Reads named sections of an ELF file (32 or 64 bit, little-endian), as the
// firmware's loader reads a plug-in's identification blocks. Only the header,
// the section table and the section names are read at first; a section's
// bytes are read when asked for, so a large file costs no more than a small one.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace sim {

/// Where a section's bytes lie in the file (size 0 for a NOBITS section).
struct ElfSection {
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
};

struct ElfFile {
  std::string path;
  bool is32Bit = false;
  int machine = 0;
  int type = 0;
  std::map<std::string, ElfSection> sections;  ///< name -> place; every one inside the file
};

/// Parses `path`; false with `error` when it is not a readable little-endian ELF file.
bool readElfSections(const std::string& path, ElfFile* elf, std::string* error);

/// The bytes of the section `name` of a file read by readElfSections; false
/// with `error` when the file has no such section or cannot be read.
bool readElfSection(const ElfFile& elf, const std::string& name, std::string* contents,
                    std::string* error);

}  // namespace sim
