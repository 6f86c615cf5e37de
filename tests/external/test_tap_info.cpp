// A plug-in's identification from its file: the sections of a small ELF32
// file, the plug-in files this build makes (ELF64 on the PC), and every
// truncation of the small file, which must never be read past its end.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "external/tap_info.h"
#include "platform/tap_api.h"
#include "tests/testlib/receiver_fixture.h"

namespace {

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Memory {
  const std::string* bytes;
  dword reads = 0;
};

int readMemory(void* context, dword offset, void* destination, dword size) {
  auto* m = static_cast<Memory*>(context);
  if (offset > m->bytes->size() || size > m->bytes->size() - offset) {
    ADD_FAILURE() << "read of " << size << " bytes at " << offset << " past the file";
    return 0;
  }
  std::memcpy(destination, m->bytes->data() + offset, size);
  m->reads++;
  return 1;
}

class TapInfoTest : public ReceiverTest {};

TEST_F(TapInfoTest, SectionsOfASmallFile) {
  const std::string elf = fileBytes(EVLOGUE_SOURCE_DIR "/fuzz/corpus/fuzz_tap_info/ident32.elf");
  ASSERT_GT(elf.size(), 300u);
  Memory m{&elf};
  tTAPInfo info;
  ASSERT_EQ(tapInfoFromElf(readMemory, &m, static_cast<dword>(elf.size()), &info), 1);
  EXPECT_EQ(info.id, 0x45564C0Au);
  EXPECT_STREQ(info.name, "Evlogue 1.2a");
  EXPECT_EQ(info.date, TAP_MakeMjd(2015, 3, 31));
  EXPECT_STREQ(info.author, "");  // no such section

  // Every shorter file: refused or read, never past its end.
  for (std::size_t size = 0; size < elf.size(); size++) {
    const std::string cut = elf.substr(0, size);
    Memory c{&cut};
    tTAPInfo partial;
    const int result = tapInfoFromElf(readMemory, &c, static_cast<dword>(size), &partial);
    EXPECT_EQ(result, 0) << size;  // the section table is at the end
  }
}

TEST_F(TapInfoTest, PluginFilesOfThisBuild) {
  const struct {
    const char* file;
    dword id;
    const char* name;
  } cases[] = {
      {EVLOGUE_BIN_DIR "/Evlogue.tap", 0x45564C0A, "Evlogue 1.2a"},
      {EVLOGUE_BIN_DIR "/EvloguePeer.tap", 0x50454552, "Evlogue Peer"},
  };
  for (const auto& c : cases) {
    const std::string bytes = fileBytes(c.file);
    Memory m{&bytes};
    tTAPInfo info;
    ASSERT_EQ(tapInfoFromElf(readMemory, &m, static_cast<dword>(bytes.size()), &info), 1) << c.file;
    EXPECT_EQ(info.id, c.id);
    EXPECT_STREQ(info.name, c.name);
    EXPECT_LT(strnlen(info.description, sizeof info.description), sizeof info.description);
  }
}

}  // namespace
