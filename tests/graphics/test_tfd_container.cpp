// The compressed graphics container: its header and block fields, sizes and
// progress, failure without memory, the simulator's decoder refusing damage,
// and a compressed graphic drawn on the simulated screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/compress_block.h"
#include "graphics/compress_tfd.h"
#include "graphics/crc16.h"
#include "platform/tap_api.h"
#include "sim/arena.h"
#include "sim/screen.h"
#include "sim/tfd_decode.h"
#include "tests/graphics/sample_inputs.h"
#include "tests/testlib/receiver_fixture.h"

namespace {

using samples::Bytes;

Bytes compress(const Bytes& source, word blockType = 0xFFFF, word headerWord = 0xFFFF) {
  Bytes out(CompressTFD(source.data(), static_cast<dword>(source.size()), nullptr, blockType,
                        headerWord, nullptr));
  EXPECT_EQ(CompressTFD(source.data(), static_cast<dword>(source.size()), out.data(), blockType,
                        headerWord, nullptr),
            out.size());
  return out;
}

int be16(const Bytes& c, std::size_t at) {
  return c[at] << 8 | c[at + 1];
}

TEST(Crc16, KnownValues) {
  EXPECT_EQ(CRC16(0, "123456789", 9), 0xBB3D);  // the check value of CRC-16/ARC
  EXPECT_EQ(CRC16Table[1], 0xC0C1);
  // Continued over two pieces as over one.
  EXPECT_EQ(CRC16(CRC16(0, "1234", 4), "56789", 5), 0xBB3D);
  // The header 0x0008, crc, 0xFFFF, 0x0001, 0x0001: the CRC covers the six bytes after it.
  const std::uint8_t header[] = {0xFF, 0xFF, 0x00, 0x01, 0x00, 0x01};
  const Bytes c = compress(Bytes{'x'});
  EXPECT_EQ(be16(c, 2), CRC16(0, header, 6));
}

TEST(TfdContainer, EmptySourceIsAHeaderWithNoBlocks) {
  const std::uint8_t any = 0;
  std::uint8_t out[10];
  ASSERT_EQ(CompressTFD(&any, 0, out, 0xFFFF, 0x1234, nullptr), 10u);
  const Bytes c(out, out + 10);
  EXPECT_EQ(be16(c, 0), 8);
  EXPECT_EQ(be16(c, 4), 0x1234);
  EXPECT_EQ(be16(c, 6), 1);
  EXPECT_EQ(be16(c, 8), 0);
  EXPECT_EQ(be16(c, 2), CRC16(0, out + 4, 6));
  EXPECT_EQ(CompressTFD(nullptr, 5, out, 0xFFFF, 0xFFFF, nullptr), 0u);
}

TEST(TfdContainer, BlocksOfAtMost32762Bytes) {
  const Bytes source = samples::text(32763);
  const Bytes c = compress(source, 0xABCD);
  ASSERT_EQ(be16(c, 8), 2);
  const std::size_t first = static_cast<std::size_t>(be16(c, 10) - 6);
  EXPECT_EQ(be16(c, 10 + 4), 0xABCD);
  EXPECT_EQ(be16(c, 10 + 6), 32762);
  const std::size_t second = 10 + 8 + first;
  EXPECT_EQ(be16(c, second + 4), 0xABCD);
  EXPECT_EQ(be16(c, second + 6), 1);
  EXPECT_EQ(c.size(), second + 8 + static_cast<std::size_t>(be16(c, second) - 6));
  EXPECT_EQ(be16(c, second + 2),
            CRC16(0, c.data() + second + 4, static_cast<dword>(c.size() - second - 4)));
}

std::vector<dword> progressSeen;

TEST(TfdContainer, ProgressBeforeEachBlockAndAtTheEnd) {
  progressSeen.clear();
  const Bytes source = samples::binary(3 * 32762 + 100);
  Bytes out(CompressTFD(source.data(), static_cast<dword>(source.size()), nullptr, 0xFFFF, 0xFFFF,
                        [](dword p) { progressSeen.push_back(p); }));
  EXPECT_GT(out.size(), 10u);
  EXPECT_EQ(progressSeen, (std::vector<dword>{0, 33, 66, 99, 100}));
}

TEST(TfdContainer, NoMemoryGivesZeroNotABrokenContainer) {
  const Bytes source = samples::text(40000);
  Bytes out(70000);
  sim::arenaInit();        // a first mapping would disarm the failure below
  sim::arenaFailAfter(1);  // the first block's memory, not the second's
  EXPECT_EQ(CompressTFD(source.data(), static_cast<dword>(source.size()), out.data(), 0xFFFF,
                        0xFFFF, nullptr),
            0u);
  sim::arenaFailAfter(-1);
  EXPECT_EQ(CompressBlock(source.data(), kTfdMaxBlock + 1, out.data()), 0u);
  EXPECT_GT(CompressBlock(source.data(), kTfdMaxBlock, out.data()), 0u);
}

// The decoder refuses every kind of damage with a reason, and never reads
// past the bytes it is given (the sanitizer build and the fuzz target watch that).
TEST(TfdDecode, RefusesDamage) {
  const Bytes source = samples::pictureBytes(40, 20);
  const Bytes good = compress(source);
  Bytes out;
  std::string error;
  ASSERT_TRUE(sim::tfdDecode(good.data(), good.size(), source.size(), &out, &error)) << error;
  ASSERT_TRUE(out == source);

  struct Damage {
    const char* name;
    std::size_t at;  // byte changed (xor 0x01), or the size cut to `at`
    bool cut;
    const char* reason;
  };
  const std::size_t last = good.size() - 1;
  const Damage cases[] = {
      {"header length", 1, false, "header length"},
      {"header CRC", 3, false, "header CRC"},
      {"block length", 11, false, "block 1"},
      {"block CRC", 13, false, "CRC"},
      {"stream byte", 20, false, "CRC"},
      {"truncated block", last, true, "beyond the end"},
      {"truncated header", 9, true, "shorter"},
  };
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.name);
    Bytes bad = good;
    if (d.cut)
      bad.resize(d.at);
    else
      bad[d.at] ^= 0x01;
    EXPECT_FALSE(sim::tfdDecode(bad.data(), bad.size(), source.size(), &out, &error));
    EXPECT_NE(error.find(d.reason), std::string::npos) << error;
  }
  Bytes version2 = good;
  version2[7] = 2;
  const word crc = CRC16(0, version2.data() + 4, 6);
  version2[2] = static_cast<std::uint8_t>(crc >> 8);
  version2[3] = static_cast<std::uint8_t>(crc);
  EXPECT_FALSE(sim::tfdDecode(version2.data(), version2.size(), source.size(), &out, &error));
  EXPECT_NE(error.find("version"), std::string::npos) << error;
  EXPECT_FALSE(sim::tfdDecode(good.data(), good.size(), source.size() - 1, &out, &error));
  EXPECT_NE(error.find("more pixels"), std::string::npos) << error;

  // A stream damaged under a matching CRC: the lh5 decoder itself refuses it.
  const std::size_t packed = static_cast<std::size_t>(be16(good, 10) - 6);
  std::vector<std::uint8_t> pixels(source.size());
  for (std::size_t cut : {std::size_t{0}, std::size_t{3}, packed / 2}) {
    EXPECT_FALSE(sim::lh5Decode(good.data() + 18, cut, pixels.data(), pixels.size())) << cut;
  }
  // A match reaching before the start: one block whose first code is a match.
  // 16-bit count 1; code-length table 0,0,1,1; literal table of the one
  // symbol 256 (length 3); position table of the one symbol 0 (distance 1).
  const std::uint8_t matchFirst[] = {0x00, 0x01, 0x20, 0x00, 0x20, 0x00, 0x40, 0x00, 0x00};
  std::uint8_t three[3];
  EXPECT_FALSE(sim::lh5Decode(matchFirst, sizeof matchFirst, three, 3));
}

class CompressedGraphicOnScreen : public ReceiverTest {};

// A compression-2 graphic drawn by the simulated firmware shows the source
// pixels exactly, sprite-blended over what was there.
TEST_F(CompressedGraphicOnScreen, DrawsTheSourcePixels) {
  constexpr int kW = 200, kH = 60;
  const std::vector<std::uint32_t> source = samples::picture(kW, kH);
  const Bytes bytes = samples::pictureBytes(kW, kH);
  const dword size =
      CompressTFD(bytes.data(), static_cast<dword>(bytes.size()), nullptr, 0xFFFF, 0xFFFF, nullptr);
  // Header and container in firmware memory, the data word pointing behind the header.
  auto* gd = static_cast<TYPE_GrData*>(TAP_MemAlloc(16 + size));
  ASSERT_NE(gd, nullptr);
  auto* data = reinterpret_cast<byte*>(gd + 1);
  ASSERT_EQ(
      CompressTFD(bytes.data(), static_cast<dword>(bytes.size()), data, 0xFFFF, 0xFFFF, nullptr),
      size);
  *gd = TYPE_GrData{1, 0, 0, 2, ptrToWord(data), kW * kH * 4, kW, kH};

  const word rgn = TAP_Osd_Create(0, 0, 720, 576, 0, 0);
  ASSERT_EQ(TAP_Osd_PutGd(rgn, 100, 200, gd, 1), 0);
  gd->data = 0;  // the data right behind the header, as compiled-in graphics have it
  ASSERT_EQ(TAP_Osd_PutGd(rgn, 400, 300, gd, 1), 0);
  std::string error;
  ASSERT_TRUE(
      sim::saveScreenshot(std::string(EVLOGUE_TEST_OUT) + "/compressed_graphic.png", &error))
      << error;
  const std::vector<std::uint32_t> screen = sim::composeScreen();
  int differences = 0;
  for (int y = 0; y < kH; y++)
    for (int x = 0; x < kW; x++) {
      const std::uint32_t want = source[static_cast<std::size_t>(y) * kW + x];
      differences +=
          screen[static_cast<std::size_t>(200 + y) * sim::kScreenWidth + 100 + x] != want;
      differences +=
          screen[static_cast<std::size_t>(300 + y) * sim::kScreenWidth + 400 + x] != want;
    }
  EXPECT_EQ(differences, 0);

  // A damaged container draws nothing and says why.
  data[30] ^= 0x10;
  EXPECT_EQ(TAP_Osd_PutGd(rgn, 0, 0, gd, 1), -1);
  EXPECT_TRUE(called("TAP_Osd_PutGd: block 1: CRC does not match"));
  TAP_MemFree(gd);
}

}  // namespace
