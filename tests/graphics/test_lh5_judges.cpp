// The compressor judged by decoders written elsewhere: every block of a
// container is wrapped as a member of an .lzh archive (level-0 header, method
// "-lh5-", sizes, CRC-16 of the original) and extracted by lhasa and by bsdtar;
// both must give back the original bytes exactly. The simulator's own decoder
// is asked too.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/compress_block.h"
#include "graphics/compress_tfd.h"
#include "graphics/crc16.h"
#include "sim/tfd_decode.h"
#include "tests/graphics/sample_inputs.h"

namespace {

namespace fs = std::filesystem;
using samples::Bytes;

struct Member {
  std::string name;
  Bytes original;
  Bytes stream;
};

void put32(Bytes& out, std::uint32_t v) {
  for (int i = 0; i < 4; i++) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Level-0 member header: size and checksum of the rest of the header, method,
// compressed and original size, MS-DOS time, attribute, level, name, CRC-16.
Bytes lzhArchive(const std::vector<Member>& members) {
  Bytes out;
  for (const Member& m : members) {
    Bytes h;
    for (char c : std::string("-lh5-")) h.push_back(static_cast<std::uint8_t>(c));
    put32(h, static_cast<std::uint32_t>(m.stream.size()));
    put32(h, static_cast<std::uint32_t>(m.original.size()));
    put32(h, 0x5A210000);  // 2025-01-01 00:00
    h.push_back(0x20);
    h.push_back(0);
    h.push_back(static_cast<std::uint8_t>(m.name.size()));
    for (char c : m.name) h.push_back(static_cast<std::uint8_t>(c));
    const word crc = CRC16(0, m.original.data(), static_cast<dword>(m.original.size()));
    h.push_back(static_cast<std::uint8_t>(crc));
    h.push_back(static_cast<std::uint8_t>(crc >> 8));
    std::uint8_t sum = 0;
    for (std::uint8_t b : h) sum = static_cast<std::uint8_t>(sum + b);
    out.push_back(static_cast<std::uint8_t>(h.size()));
    out.push_back(sum);
    out.insert(out.end(), h.begin(), h.end());
    out.insert(out.end(), m.stream.begin(), m.stream.end());
  }
  out.push_back(0);  // end of the archive
  return out;
}

Bytes readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& path, const Bytes& data) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

int be16(const Bytes& c, std::size_t at) {
  return c[at] << 8 | c[at + 1];
}

// The container's blocks as archive members, after checking its headers.
std::vector<Member> blocksOf(const Bytes& source, const Bytes& container) {
  std::vector<Member> members;
  EXPECT_EQ(be16(container, 0), 8);
  EXPECT_EQ(be16(container, 2), CRC16(0, container.data() + 4, 6));
  std::size_t pos = 10, done = 0;
  for (int b = 0; b < be16(container, 8); b++) {
    const std::size_t packed = static_cast<std::size_t>(be16(container, pos) - 6);
    const std::size_t length = static_cast<std::size_t>(be16(container, pos + 6));
    EXPECT_EQ(be16(container, pos + 2),
              CRC16(0, container.data() + pos + 4, static_cast<dword>(packed + 4)));
    Member m{"block" + std::to_string(b + 1) + ".bin",
             Bytes(source.begin() + static_cast<long>(done),
                   source.begin() + static_cast<long>(done + length)),
             Bytes(container.begin() + static_cast<long>(pos + 8),
                   container.begin() + static_cast<long>(pos + 8 + packed))};
    members.push_back(std::move(m));
    pos += 8 + packed;
    done += length;
  }
  EXPECT_EQ(pos, container.size());
  EXPECT_EQ(done, source.size());
  return members;
}

fs::path caseDir(const std::string& name) {
  const fs::path dir = fs::path(EVLOGUE_TEST_OUT) / "lh5-judges" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Runs `command` (a printf pattern with a folder of its own and the archive);
// when it `extracts`, compares every member it wrote there.
void judge(const fs::path& dir, const std::string& judgeName, const std::string& command,
           const std::vector<Member>& members, bool extracts = true) {
  const fs::path out = dir / judgeName;
  fs::create_directories(out);
  char line[2048];
  std::snprintf(line, sizeof line, command.c_str(), out.c_str(), (dir / "test.lzh").c_str());
  const std::string full =
      std::string(line) + " >" + (dir / (judgeName + ".log")).string() + " 2>&1";
  ASSERT_EQ(std::system(full.c_str()), 0) << judgeName << " failed, see " << dir;
  if (!extracts) return;
  for (const Member& m : members) {
    ASSERT_TRUE(fs::exists(out / m.name)) << judgeName << " did not extract " << m.name;
    EXPECT_TRUE(readFile(out / m.name) == m.original) << judgeName << " differs on " << m.name;
  }
}

void judgeAll(const std::string& name, const std::vector<Member>& members) {
  const fs::path dir = caseDir(name);
  writeFile(dir / "test.lzh", lzhArchive(members));
  judge(dir, "lhasa-t", "cd %s && lhasa t %s", members, false);
  judge(dir, "lhasa", "lhasa xqfw=%s %s", members);
  judge(dir, "bsdtar", "bsdtar -x -C %s -f %s", members);
}

struct Case {
  const char* name;
  Bytes data;
};

std::vector<Case> cases() {
  Bytes runs(3000, 'A');
  runs.insert(runs.end(), 700, 0);
  for (int i = 0; i < 600; i++) runs.push_back(static_cast<std::uint8_t>(i % 2 ? 0xFF : 0x00));
  runs.insert(runs.end(), 70000, 0x55);  // several blocks of one byte
  // Letters with Fibonacci frequencies in random order: literal codes of very
  // unequal lengths (the cut back to 16 bits is tested in test_huffman_code.cpp).
  Bytes skewed;
  {
    std::uint32_t a = 1, b = 1;
    for (int s = 0; s < 22; s++) {
      skewed.insert(skewed.end(), a, static_cast<std::uint8_t>('a' + s));
      const std::uint32_t c = a + b;
      a = b;
      b = c;
    }
    skewed.resize(32762);
    samples::Random rnd(5);
    for (std::size_t i = skewed.size() - 1; i > 0; i--)
      std::swap(skewed[i], skewed[rnd.below(static_cast<std::uint32_t>(i + 1))]);
  }
  Bytes allBytes;
  for (int i = 0; i < 256; i++) allBytes.push_back(static_cast<std::uint8_t>(i));
  return {
      {"one_byte", Bytes{0x42}},
      {"two_bytes", Bytes{'x', 'x'}},       // a literal table of one symbol
      {"two_literals", Bytes{0x00, 0x01}},  // all literal lengths equal
      {"all_bytes_once", allBytes},
      {"text_32762", samples::text(32762)},
      {"text_32763", samples::text(32763)},
      {"text_100k", samples::text(100000, 9)},
      {"binary", samples::binary(50000)},
      {"picture_200x60", samples::pictureBytes(200, 60)},
      {"random", samples::random(70000)},
      {"runs", runs},
      {"skewed", skewed},
  };
}

class Lh5Judges : public ::testing::TestWithParam<int> {};

TEST_P(Lh5Judges, BlocksExtractByteForByte) {
  const Case c = cases()[static_cast<std::size_t>(GetParam())];
  SCOPED_TRACE(c.name);
  const dword size = CompressTFD(c.data.data(), static_cast<dword>(c.data.size()), nullptr, 0xFFFF,
                                 0xFFFF, nullptr);
  Bytes container(size);
  ASSERT_EQ(CompressTFD(c.data.data(), static_cast<dword>(c.data.size()), container.data(), 0xFFFF,
                        0xFFFF, nullptr),
            size);
  const std::vector<Member> members = blocksOf(c.data, container);
  ASSERT_EQ(members.size(), (c.data.size() + kTfdMaxBlock - 1) / kTfdMaxBlock);
  judgeAll(c.name, members);

  Bytes decoded;
  std::string error;
  ASSERT_TRUE(sim::tfdDecode(container.data(), container.size(), c.data.size(), &decoded, &error))
      << error;
  EXPECT_TRUE(decoded == c.data);
}

INSTANTIATE_TEST_SUITE_P(Inputs, Lh5Judges, ::testing::Range(0, static_cast<int>(cases().size())),
                         [](const auto& info) {
                           return std::string(cases()[static_cast<std::size_t>(info.param)].name);
                         });

// An empty file is an empty stream: the archivers extract an empty file.
TEST(Lh5JudgesEmpty, EmptyStreamExtractsEmptyFile) {
  const Bytes none;
  EXPECT_EQ(CompressBlock(none.data(), 0, nullptr), 0u);
  judgeAll("empty", {{"empty.bin", {}, {}}});
}

}  // namespace
