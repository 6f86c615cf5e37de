// The flash satellite table on the three receiver families, the decoding of a
// firmware entry, and finding a service's type and number by its DVB ids.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/flash_records.h"
#include "sim/channels.h"
#include "sim/setup.h"
#include "support/flash_tables.h"
#include "tests/testlib/receiver_fixture.h"

namespace {

// ---- The table on each family -------------------------------------------------

struct TableCase {
  const char* name;
  dword systemType;
  std::vector<sim::SimSatellite> satellites;
  // Value FlashSatTablesGetTotal must report once the satellites are added; index, result and the
  // fields below describe one FlashSatTablesGetInfo call.
  int total;
  int index;
  int result;
  const char* satName;  ///< expected when result is 1
  // Expected number and position when result is 1; in the satellite cases number is the index plus
  // one (index 0 gives 1, index 2 gives 3) and position is the value given to that simulated
  // satellite.
  word number;
  word position;
};

// Lets gtest print only the case name for a failing parameter instead of the raw bytes of the
// struct.
void PrintTo(const TableCase& c, std::ostream* out) {
  *out << c.name;
}

// Three satellites shared by the cable, satellite and other-family cases; on cable and on family 1
// they must change nothing.
const std::vector<sim::SimSatellite> kThree = {
    {"Astra 19.2E", 192}, {"Hotbird", 130}, {"Thor 0.8W", 3592}};

// Cable and terrestrial always report one entry. On satellite, index 3 equals the total of 3 and
// -1 is below zero, so both fail. Names longer than 15 characters are cut: "Terrestrial North
// Region" becomes "Terrestrial Nor". Family 1 has no table at all.
const TableCase kTableCases[] = {
    {"cable", ST_TMSC, {}, 1, 0, 1, "Cable", 1, 0},
    {"cable_ignores_satellites", ST_TMSC, kThree, 1, 0, 1, "Cable", 1, 0},
    {"cable_index_1", ST_TMSC, {}, 1, 1, 0, nullptr, 0, 0},
    {"terrestrial_default_name", ST_TMST, {}, 1, 0, 1, "Terrestrial", 1, 0},
    {"terrestrial_long_name_cut",
     ST_TMST,
     {{"Terrestrial North Region", 0}},
     1,
     0,
     1,
     "Terrestrial Nor",
     1,
     0},
    {"satellite_first", ST_TMSS, kThree, 3, 0, 1, "Astra 19.2E", 1, 192},
    {"satellite_last", ST_TMSS, kThree, 3, 2, 1, "Thor 0.8W", 3, 3592},
    {"satellite_index_3", ST_TMSS, kThree, 3, 3, 0, nullptr, 0, 0},
    {"satellite_negative_index", ST_TMSS, kThree, 3, -1, 0, nullptr, 0, 0},
    {"satellite_none", ST_TMSS, {}, 0, 0, 0, nullptr, 0, 0},
    {"satellite_long_name_cut",
     ST_TMSS,
     {{"A Very Long Satellite Name", 50}},
     1,
     0,
     1,
     "A Very Long Sat",
     1,
     50},
    {"other_family", 1, kThree, 0, 0, 0, nullptr, 0, 0},
};

class FlashSatTableTest : public ReceiverTest, public ::testing::WithParamInterface<TableCase> {};

TEST_P(FlashSatTableTest, ReadsTheFamilysTable) {
  const TableCase& c = GetParam();
  // The system type and the satellites are set before sim::writeFirmwareDat, so the firmware data
  // it writes holds this family and these satellites.
  receiver().settings.systemType = c.systemType;
  for (const auto& sat : c.satellites) sim::addSatellite(sat);
  sim::writeFirmwareDat();

  EXPECT_EQ(FlashSatTablesGetTotal(), c.total);
  SatInfo info;
  // Filling info with 0x5A first means the STREQ checks pass only if the call itself writes the
  // terminating NUL, not by zeros left in memory.
  std::memset(&info, 0x5A, sizeof info);
  ASSERT_EQ(FlashSatTablesGetInfo(c.index, &info), c.result);
  if (c.result == 1) {
    EXPECT_STREQ(info.name, c.satName);
    EXPECT_EQ(info.number, c.number);
    EXPECT_EQ(info.position, c.position);
  }
  // A null output must give 0 even for an index that succeeds above.
  EXPECT_EQ(FlashSatTablesGetInfo(c.index, nullptr), 0);
}

// The last argument turns each case's name into the test name, so names must stay distinct and use
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, FlashSatTableTest, ::testing::ValuesIn(kTableCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Decoding one firmware entry ------------------------------------------------

class FlashSatDecodeTest : public ReceiverTest {
 protected:
  // FlashSatTablesDecode reads an entry according to the family in force at the call, so each test
  // sets the family and rewrites the firmware data first.
  void family(dword systemType) {
    receiver().settings.systemType = systemType;
    sim::writeFirmwareDat();
  }
};

// A hand-made satellite entry: every field distinct, the name without its NUL.
std::vector<byte> satelliteEntry() {
  // The entry has the size of TYPE_SatEntry and starts zeroed, so bytes not written below, 30 to
  // 35 and 42 to 51, stay zero.
  std::vector<byte> e(sizeof(TYPE_SatEntry), 0);
  // Little-endian 16-bit store: put16(74, 3300) writes 0xE4 at 74 and 0x0C at 75.
  auto put16 = [&e](std::size_t at, unsigned v) {
    e[at] = static_cast<byte>(v);
    e[at + 1] = static_cast<byte>(v >> 8);
  };
  auto put32 = [&e](std::size_t at, unsigned v) {
    // Little-endian 32-bit store, low byte first.
    for (int k = 0; k < 4; k++) e[at + k] = static_cast<byte>(v >> (8 * k));
  };
  put16(0, 0x0107);
  put16(2, 0xBEEF);
  // Sixteen characters leave no room for a NUL, so the decoder must cut the name rather than read
  // past the field.
  std::memcpy(&e[4], "SIXTEEN-CHAR-SAT", 16);
  // supply 2, tone 1, DiSEqC 1.0 port 3, 1.1 port 21, burst 2, type 1, loop 1, motor 0xC3
  put32(20, 0xC3016AB6);
  put16(24, 9750);
  put16(26, 10600);
  put16(28, 11700);
  // With every bit set, lnb2 shows each field at its maximum: supply 3, diseqc10Port 7,
  // diseqc11Port 31, loopThrough 1, motorPosition 0xFF, that is widths of 2, 3, 5, 1 and 8 bits.
  put32(36, 0xFFFFFFFF);  // every bit set, unused ones included
  put16(40, 5150);
  // Distinct bytes 0x40 to 0x55 let the memcmp below catch a shifted or partial copy of the 22
  // settings bytes; the 8 tail bytes at 76 use 0x90 to 0x97 the same way.
  for (int k = 0; k < 22; k++) e[52 + k] = static_cast<byte>(0x40 + k);
  put16(74, 3300);
  for (int k = 0; k < 8; k++) e[76 + k] = static_cast<byte>(0x90 + k);
  return e;
}

TEST_F(FlashSatDecodeTest, SatelliteEntryCopiesEveryField) {
  family(ST_TMSS);
  const std::vector<byte> entry = satelliteEntry();
  SatInfo info;
  std::memset(&info, 0x5A, sizeof info);
  ASSERT_EQ(FlashSatTablesDecode(entry.data(), &info), 1);
  EXPECT_EQ(info.number, 0x0107);
  EXPECT_EQ(info.word2, 0xBEEF);
  // Sixteen bytes in, fifteen characters out: the last one gives way to the terminator.
  EXPECT_STREQ(info.name, "SIXTEEN-CHAR-SA");

  const SatLnbInfo& a = info.lnb1;
  EXPECT_EQ(a.supply, 2);
  EXPECT_EQ(a.tone22k, 1);
  EXPECT_EQ(a.diseqc10Port, 3);
  EXPECT_EQ(a.diseqc11Port, 21);
  EXPECT_EQ(a.toneBurst, 2);
  EXPECT_EQ(a.lnbType, 1);
  EXPECT_EQ(a.loopThrough, 1);
  EXPECT_EQ(a.motorPosition, 0xC3);
  EXPECT_EQ(a.lowMHz, 9750);
  EXPECT_EQ(a.highMHz, 10600);
  EXPECT_EQ(a.switchMHz, 11700);

  const SatLnbInfo& b = info.lnb2;
  EXPECT_EQ(b.supply, 3);
  EXPECT_EQ(b.tone22k, 3);
  EXPECT_EQ(b.diseqc10Port, 7);
  EXPECT_EQ(b.diseqc11Port, 31);
  EXPECT_EQ(b.toneBurst, 3);
  EXPECT_EQ(b.lnbType, 3);
  EXPECT_EQ(b.loopThrough, 1);
  EXPECT_EQ(b.motorPosition, 0xFF);
  EXPECT_EQ(b.lowMHz, 5150);
  // Apart from its 32-bit field and lowMHz, nothing is written for lnb2, so highMHz and reserved
  // come out zero.
  EXPECT_EQ(b.highMHz, 0);
  EXPECT_EQ(b.reserved[0] | b.reserved[1], 0);

  // settings and tail must be byte copies from entry offsets 52 and 76; position in between comes
  // from the 16-bit 3300 at offset 74.
  EXPECT_EQ(std::memcmp(info.settings, &entry[52], 22), 0);
  EXPECT_EQ(info.position, 3300);
  EXPECT_EQ(std::memcmp(info.tail, &entry[76], 8), 0);
}

TEST_F(FlashSatDecodeTest, TerrestrialTakesNumberAndTheNameBehindIt) {
  family(ST_TMST);
  std::vector<byte> entry = satelliteEntry();
  // The name now starts at offset 2, right behind the number; terrestrial decoding reads it there
  // and still cuts it to 15 characters.
  std::memcpy(&entry[2], "DVB-T Mux North!", 16);  // no NUL within the field
  SatInfo info;
  ASSERT_EQ(FlashSatTablesDecode(entry.data(), &info), 1);
  EXPECT_EQ(info.number, 0x0107);
  EXPECT_STREQ(info.name, "DVB-T Mux North");
  // info was not cleared beforehand, so these zeros show the decoder clears word2, position and
  // the LNB fields it does not fill for terrestrial, although the entry holds values for them.
  EXPECT_EQ(info.word2, 0);
  EXPECT_EQ(info.position, 0);
  EXPECT_EQ(info.lnb1.lowMHz, 0);
}

TEST_F(FlashSatDecodeTest, CableTakesTheNumberOnly) {
  family(ST_TMSC);
  const std::vector<byte> entry = satelliteEntry();
  SatInfo info;
  std::memset(&info, 0x5A, sizeof info);
  ASSERT_EQ(FlashSatTablesDecode(entry.data(), &info), 1);
  // After the 0x5A fill, comparing the whole struct with a zeroed one holding only number and
  // "Cable" shows the decoder clears every byte, padding included, and ignores the entry's own
  // name.
  SatInfo expected;
  std::memset(&expected, 0, sizeof expected);
  expected.number = 0x0107;
  std::strcpy(expected.name, "Cable");
  EXPECT_EQ(std::memcmp(&info, &expected, sizeof info), 0);
}

TEST_F(FlashSatDecodeTest, UnknownFamilyOrNullDecodesNothing) {
  // Family 1 has no decoding and gives 0; a null entry or null output gives 0 on a known family
  // too.
  family(1);
  const std::vector<byte> entry = satelliteEntry();
  SatInfo info;
  EXPECT_EQ(FlashSatTablesDecode(entry.data(), &info), 0);
  family(ST_TMSS);
  EXPECT_EQ(FlashSatTablesDecode(nullptr, &info), 0);
  EXPECT_EQ(FlashSatTablesDecode(entry.data(), nullptr), 0);
}

// ---- Services -----------------------------------------------------------------------

struct ServiceCase {
  const char* name;
  // Only the low byte of this index is compared, so 0x0100 matches satellite 0.
  word satIndex;
  word onid;
  word tsid;
  word sid;
  // 1 when the service is found, and then type and number are the expected outputs; when not found
  // both outputs must keep their earlier values.
  int found;
  dword type;
  dword number;
};

void PrintTo(const ServiceCase& c, std::ostream* out) {
  *out << c.name;
}

// Numbers are zero-based positions within the TV or radio list built in SetUp: 28107 is the second
// TV entry, so 1. Transponder 1/1093 with sid 28106 is in both lists, and the TV entry at position
// 3 wins over radio position 0. Type is 0 for TV and 1 for radio.
const ServiceCase kServiceCases[] = {
    {"tv", 0, 1, 1051, 28107, 1, 0, 1},
    {"radio_only", 0, 1, 1093, 28420, 1, 1, 1},
    {"same_sid_other_transponder", 1, 318, 200, 28106, 1, 0, 2},
    {"tv_before_radio", 0, 1, 1093, 28106, 1, 0, 3},
    {"low_byte_of_satellite", 0x0100, 1, 1051, 28106, 1, 0, 0},
    {"unknown_transponder", 0, 1, 9999, 28106, 0, 0, 0},
    {"wrong_satellite", 1, 1, 1051, 28106, 0, 0, 0},
    {"unknown_service", 0, 1, 1051, 12345, 0, 0, 0},
};

class FlashServiceTest : public ReceiverTest, public ::testing::WithParamInterface<ServiceCase> {
 protected:
  void SetUp() override {
    ReceiverTest::SetUp();
    auto tv = [](word onid, word tsid, word sid, int sat) {
      sim::SimChannel ch;
      ch.name = "TV " + std::to_string(sid);
      ch.satIndex = sat;
      ch.onid = onid;
      ch.tsid = tsid;
      ch.sid = sid;
      return ch;
    };
    // The order of these calls sets the positions kServiceCases expects; sid 28106 appears on
    // three transponders and in both lists.
    sim::addChannel(sim::kSvcTv, tv(1, 1051, 28106, 0));
    sim::addChannel(sim::kSvcTv, tv(1, 1051, 28107, 0));
    sim::addChannel(sim::kSvcTv, tv(318, 200, 28106, 1));
    sim::addChannel(sim::kSvcRadio, tv(1, 1093, 28106, 0));
    sim::addChannel(sim::kSvcRadio, tv(1, 1093, 28420, 0));
    sim::addChannel(sim::kSvcTv, tv(1, 1093, 28106, 0));
  }
};

TEST_P(FlashServiceTest, FindsTypeAndNumber) {
  const ServiceCase& c = GetParam();
  // Sentinels 0xAAAA and 0xBBBB show whether a failed search leaves the outputs untouched.
  dword type = 0xAAAA;
  dword number = 0xBBBB;
  ASSERT_EQ(FlashServiceFindNum(c.satIndex, c.onid, c.tsid, c.sid, &type, &number), c.found);
  EXPECT_EQ(type, c.found ? c.type : 0xAAAAu);
  EXPECT_EQ(number, c.found ? c.number : 0xBBBBu);
  // Null outputs are allowed and do not change whether the service is found.
  EXPECT_EQ(FlashServiceFindNum(c.satIndex, c.onid, c.tsid, c.sid, nullptr, nullptr), c.found);
}

INSTANTIATE_TEST_SUITE_P(Cases, FlashServiceTest, ::testing::ValuesIn(kServiceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Firmware functions that are missing ---------------------------------------------

class FirmwareWrapperTest : public ReceiverTest {};

// With one channel only, the resolved firmware function finds transponder index 0 and service
// index 0; passing nullptr for the function makes the wrappers answer kSvcNotFound.
TEST_F(FirmwareWrapperTest, MissingFunctionsAnswerNotFound) {
  sim::SimChannel ch;
  ch.onid = 1;
  ch.tsid = 2;
  ch.sid = 3;
  sim::addChannel(sim::kSvcTv, ch);
  // Resolved, the firmware finds the service; missing, nothing is found.
  EXPECT_EQ(ApplSvc_GetTpIdx(0, 1, 2, FW_ApplSvc_GetTpIdx()), 0);
  EXPECT_EQ(ApplSvc_GetTpIdx(0, 1, 2, nullptr), kSvcNotFound);
  EXPECT_EQ(ApplSvc_GetSvcIdx(0, 0, 0, 3, 0, 0xFFFF, FW_ApplSvc_GetSvcIdx()), 0);
  EXPECT_EQ(ApplSvc_GetSvcIdx(0, 0, 0, 3, 0, 0xFFFF, nullptr), kSvcNotFound);
}

struct SpeedCall {
  int calls = 0;
  unsigned char mode = 0;
  int speed = 0;
  bool flag = false;
};
// Global record of the last recordSpeed call; it outlives each test, so the test resets it first.
SpeedCall lastSpeedCall;

// Counts calls and keeps the arguments of the latest one; it is passed as the function
// Appl_SetPlaybackSpeed forwards to.
void recordSpeed(unsigned char mode, int speed, bool flag) {
  lastSpeedCall = SpeedCall{lastSpeedCall.calls + 1, mode, speed, flag};
}

TEST_F(FirmwareWrapperTest, PlaybackSpeedForwardsOnlyToAPresentFunction) {
  lastSpeedCall = SpeedCall{};
  // The int flag 1 arrives as true and 0 as false, with mode and speed passed unchanged.
  Appl_SetPlaybackSpeed(0, 1, 1, recordSpeed);
  EXPECT_EQ(lastSpeedCall.calls, 1);
  EXPECT_EQ(lastSpeedCall.mode, 0);
  EXPECT_EQ(lastSpeedCall.speed, 1);
  EXPECT_TRUE(lastSpeedCall.flag);
  Appl_SetPlaybackSpeed(2, -4, 0, recordSpeed);
  EXPECT_EQ(lastSpeedCall.mode, 2);
  EXPECT_EQ(lastSpeedCall.speed, -4);
  EXPECT_FALSE(lastSpeedCall.flag);
  // The call count stays at 2, so nothing was forwarded.
  Appl_SetPlaybackSpeed(0, 1, 1, nullptr);  // missing: nothing happens
  EXPECT_EQ(lastSpeedCall.calls, 2);
}

}  // namespace
