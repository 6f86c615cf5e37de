// The simulator reads a plug-in file's sections before it loads it: any bytes
// must give a parsed section table or a clear refusal, never a crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "sim/elf_sections.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "fuzz-elf-" + std::to_string(getpid()) + ".tap";
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  sim::ElfFile elf;
  std::string error;
  if (!sim::readElfSections(path, &elf, &error)) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  // Every section listed lies inside the file and reads back whole.
  for (const auto& [name, section] : elf.sections) {
    std::string contents;
    if (!sim::readElfSection(elf, name, &contents, &error) || contents.size() != section.size ||
        section.offset > size || section.size > size - section.offset)
      std::abort();
  }
  return 0;
}
