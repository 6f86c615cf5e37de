// The simulator's reader of plug-in files refuses damaged section tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "sim/elf_sections.h"

namespace {

void put(std::string& s, std::size_t at, std::uint64_t v, int size) {
  for (int i = 0; i < size; i++) s[at + i] = static_cast<char>(v >> (8 * i));
}

// A 64-bit little-endian ELF header whose section table lies at `shoff`.
std::string elfHeader(std::uint64_t shoff, std::uint16_t shnum) {
  std::string image(64, '\0');
  image.replace(0, 4,
                "\x7f"
                "ELF");
  image[4] = 2;  // 64-bit
  image[5] = 1;  // little-endian
  put(image, 40, shoff, 8);
  put(image, 58, 64, 2);  // section header size
  put(image, 60, shnum, 2);
  put(image, 62, 0, 2);  // names in section 0
  return image;
}

TEST(ElfSections, RefusesTablesOutsideTheFile) {
  const struct {
    const char* name;
    std::string image;
  } cases[] = {
      {"table_past_the_end", elfHeader(4096, 1)},
      {"offset_that_wraps", elfHeader(0xFFFFFFFFFFFFFFE4ull, 2)},  // wraps past 2^64
      {"names_index_beyond_count", elfHeader(64, 0)},
  };
  const std::string dir = std::string(EVLOGUE_TEST_OUT) + "/elf";
  std::filesystem::create_directories(dir);
  for (const auto& c : cases) {
    const std::string path = dir + "/" + c.name;
    std::ofstream(path, std::ios::binary) << c.image;
    sim::ElfFile elf;
    std::string error;
    EXPECT_FALSE(sim::readElfSections(path, &elf, &error)) << c.name;
    EXPECT_NE(error.find("damaged section table"), std::string::npos) << c.name << ": " << error;
  }
}

}  // namespace
