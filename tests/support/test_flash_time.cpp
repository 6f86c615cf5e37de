// The flash time settings: decoding the firmware's 8-byte record, and reading
// it through `_timeInfo` on the receiver families that have one.
#include <gtest/gtest.h>

#include <cstring>

#include "sim/flash_time.h"
#include "sim/setup.h"
#include "support/flash_time.h"
#include "tests/testlib/receiver_fixture.h"

namespace {

TEST(FlashTimeDecode, SplitsEveryField) {
  // 0xFED4 read little-endian is 65236, which as a signed 16-bit value is -300.
  const byte raw[8] = {0xD4, 0xFE,   // -300 minutes
                       0x34, 0x12,   // second word
                       0xAB,         // 1 0 101 011
                       0x5A,         // byte 5
                       0xCF, 0xAB};  // 0xABCF: mode 3, further 0x2AF3
  FlashTimeRecord record;
  std::memcpy(&record, raw, sizeof raw);
  FlashTimeInfo info;
  // The record is filled by memcpy, so the decode works from the exact byte layout regardless of
  // FlashTimeRecord's field types.
  FlashTimeDecode(record, &info);
  EXPECT_EQ(info.utcOffset, -300);
  EXPECT_EQ(info.word2, 0x1234u);
  EXPECT_EQ(info.bits0to2, 3u);
  EXPECT_EQ(info.bits3to5, 5u);
  EXPECT_EQ(info.bit6, 0u);
  EXPECT_EQ(info.bit7, 1u);
  EXPECT_EQ(info.byte5, 0x5Au);
  EXPECT_EQ(info.dstMode, 3u);
  // moreSettings is 0xABCF shifted right by two bits, 0x2AF3, after its low two bits gave dstMode
  // 3.
  EXPECT_EQ(info.moreSettings, 0x2AF3u);
}

struct FamilyCase {
  dword systemType;
  // 1 if FlashTimeGetInfo succeeds on this family, 0 if it has no time record there.
  int expected;
};

void PrintTo(const FamilyCase& c, std::ostream* out) {
  *out << "system type " << c.systemType;
}

class FlashTimeFamilyTest : public ReceiverTest,
                            public ::testing::WithParamInterface<FamilyCase> {};

TEST_P(FlashTimeFamilyTest, ReadsTheFirmwareRecord) {
  receiver().settings.systemType = GetParam().systemType;
  sim::writeFirmwareDat();
  sim::setFlashUtcOffset(330);
  sim::setFlashDstMode(3);
  FlashTimeInfo info{};
  // The -1 mark shows whether a failing call leaves info unwritten.
  info.utcOffset = -1;
  ASSERT_EQ(FlashTimeGetInfo(&info), GetParam().expected);
  if (GetParam().expected == 1) {
    // The value read is 60 above the 330 written, with DST mode 3 set.
    EXPECT_EQ(info.utcOffset, 390);  // the firmware keeps the offset in force
    EXPECT_EQ(info.dstMode, 3u);
  } else {
    EXPECT_EQ(info.utcOffset, -1);  // untouched
  }
  EXPECT_EQ(FlashTimeGetInfo(nullptr), 0);
}

// Families 5, 6 and 7 have the record; 1 and 8 do not. A null output fails on all of them.
INSTANTIATE_TEST_SUITE_P(Cases, FlashTimeFamilyTest,
                         ::testing::Values(FamilyCase{5, 1}, FamilyCase{6, 1}, FamilyCase{7, 1},
                                           FamilyCase{1, 0}, FamilyCase{8, 0}),
                         [](const auto& info) {
                           return "system_type_" + std::to_string(info.param.systemType);
                         });

}  // namespace
