// Firmware EPG access: finding the event running now in the simulated
// firmware's hash lists and copying it into an EPGInfo.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "capture/epg_info.h"
#include "platform/tap_api.h"
#include "sim/arena.h"
#include "sim/channels.h"
#include "sim/epg.h"
#include "sim/flash_time.h"
#include "sim/scenario.h"
#include "sim/setup.h"
#include "support/charset.h"
#include "tests/testlib/receiver_fixture.h"

namespace {

// The receiver's local time in the tests: 2026-12-12 20:00, one hour ahead of UTC.
constexpr int kYear = 2026, kMonth = 12, kDay = 12, kHour = 20;
// The receiver's UTC offset in minutes. epgEvent subtracts it to store UTC start times, and a
// lookup reports it back as the event's timezone.
constexpr int kOffset = 60;

// Packs minutes counted from day 0 as day << 16 | hour << 8 | minute. For example, 1500 minutes is
// day 1 with 60 minutes into that day, so hour 1 and minute 0, giving 0x00010100.
dword dwordTime(long long minutesSinceMjd0) {
  const long long ofDay = minutesSinceMjd0 % 1440;
  return static_cast<dword>((minutesSinceMjd0 / 1440) << 16 | (ofDay / 60) << 8 | ofDay % 60);
}

long long localNowMinutes() {
  return static_cast<long long>(sim::mjdFromDate(kYear, kMonth, kDay)) * 1440 + kHour * 60;
}

// Whether `text` is valid UTF-8 throughout.
bool validUTF8(const char* text) {
  // ASCII bytes advance by one. Any other byte must start a sequence that UTF8SequenceLength,
  // looking at no more than 4 bytes, accepts. A length of 0 makes the whole text invalid.
  for (std::size_t i = 0; text[i] != '\0';) {
    if (static_cast<byte>(text[i]) < 0x80) {
      i++;
      continue;
    }
    const int n = UTF8SequenceLength(text + i, 4);
    if (n == 0) return false;
    i += static_cast<std::size_t>(n);
  }
  return true;
}

// An event of the first TV service, starting `fromNow` minutes from now.
sim::EpgEvent epgEvent(int fromNow, int duration, word id = 0) {
  // Network 1, stream 2 and service 100 are the identifiers of the channel "Eins" added in SetUp.
  // The start is turned from local time into UTC with kOffset.
  sim::EpgEvent ev;
  ev.networkId = 1;
  ev.tsId = 2;
  ev.serviceId = 100;
  ev.eventId = id;
  ev.startUtc = dwordTime(localNowMinutes() - kOffset + fromNow);
  ev.durationMinutes = duration;
  ev.name = "Film";
  ev.description = "Spielfilm";
  return ev;
}

// Event `id` of a row of half-hour events, the first of them running now.
sim::EpgEvent eventForPool(word id) {
  // Event 1 starts 10 minutes ago and each further id starts 30 minutes later: id 2 at +20, id 3
  // at +50, and so on. Only event 1 is running now.
  sim::EpgEvent ev = epgEvent(-10 + 30 * (id - 1), 30, id);
  ev.genre = 0x10;
  ev.dataStatus = 3;
  return ev;
}

class EpgInfoTest : public ReceiverTest {
 protected:
  // The channel "Drei" has the same three identifiers as "Eins" but lies on the second satellite
  // (index 1). The radio service 300 gives a service of the other type.
  void SetUp() override {
    ReceiverTest::SetUp();
    receiver().settings.systemType = 5;  // a satellite receiver: flash time settings exist
    sim::writeFirmwareDat();
    sim::setLocalTime(localNowMinutes() * 60);
    sim::addSatellite(sim::SimSatellite{"Astra", 192});
    sim::addSatellite(sim::SimSatellite{"Hotbird", 130});
    tvNumber = sim::addChannel(sim::kSvcTv, sim::SimChannel{"Eins", 1, 0, 1, 2, 100});
    sim::addChannel(sim::kSvcTv, sim::SimChannel{"Zwei", 2, 0, 1, 2, 101});
    otherSatNumber = sim::addChannel(sim::kSvcTv, sim::SimChannel{"Drei", 3, 1, 1, 2, 100});
    radioNumber = sim::addChannel(sim::kSvcRadio, sim::SimChannel{"Radio", 1, 0, 1, 2, 300});
  }

  // Returns the entry as the firmware stores it. On failure the test fails with the simulator's
  // error text and nullptr is returned.
  const EPGFirmwareEntry* add(const sim::EpgEvent& ev) {
    std::string error;
    void* entry = sim::epgAddEvent(ev, &error);
    EXPECT_NE(entry, nullptr) << error;
    return static_cast<const EPGFirmwareEntry*>(entry);
  }

  // The current event of the first TV service, after filling `info` with junk.
  int findCurrent(EPGInfo* info, int type = 0, int number = -1) {
    // Filled with 0xAB so that fields the lookup does not write stand out, and so that allZero can
    // show that a miss clears the whole struct.
    std::memset(info, 0xAB, sizeof *info);
    // A negative number means the fixture's TV service "Eins".
    return EPGInfo_FindCurrent(type, number < 0 ? tvNumber : number, info);
  }

  static bool allZero(const EPGInfo& info) {
    static const EPGInfo zero{};
    return std::memcmp(&info, &zero, sizeof info) == 0;
  }

  int tvNumber = 0, otherSatNumber = 0, radioNumber = 0;
};

// --- Which entry is current -------------------------------------------------

struct CurrentCase {
  const char* name;
  int fromNow;   // start, minutes from now
  int duration;  // minutes
  byte dataStatus;
  bool current;
};

class EpgCurrentTest : public EpgInfoTest, public ::testing::WithParamInterface<CurrentCase> {};

TEST_P(EpgCurrentTest, StartsAtOrBeforeNowAndEndsAfterIt) {
  const CurrentCase& c = GetParam();
  sim::EpgEvent ev = epgEvent(c.fromNow, c.duration, 7);
  ev.dataStatus = c.dataStatus;
  add(ev);
  EPGInfo info;
  // The cases show the window: a start equal to now counts, an end equal to now does not (−30 + 30
  // = 0), and data status 0 is never current while 2 and 3 are. The midnight case starts at now −
  // 200 and ends 400 minutes after now, on the next day.
  ASSERT_EQ(findCurrent(&info), c.current ? 1 : 0);
  if (c.current) {
    EXPECT_EQ(info.eventid, 7);
    // Times are reported in local time, that is UTC plus kOffset, so they equal local now plus the
    // case's offsets.
    EXPECT_EQ(info.starttime, dwordTime(localNowMinutes() + c.fromNow));
    EXPECT_EQ(info.endtime, dwordTime(localNowMinutes() + c.fromNow + c.duration));
    EXPECT_EQ(info.timezone, kOffset);
  } else {
    EXPECT_TRUE(allZero(info));
  }
}

// The last argument names each instance after its case's name field.
INSTANTIATE_TEST_SUITE_P(Cases, EpgCurrentTest,
                         ::testing::Values(CurrentCase{"start_equals_now", 0, 30, 1, true},
                                           CurrentCase{"end_equals_now", -30, 30, 1, false},
                                           CurrentCase{"ends_a_minute_after_now", -29, 30, 1, true},
                                           CurrentCase{"starts_a_minute_after_now", 1, 30, 1,
                                                       false},
                                           CurrentCase{"data_status_0", -10, 30, 0, false},
                                           CurrentCase{"data_status_2", -10, 30, 2, true},
                                           CurrentCase{"data_status_3", -10, 30, 3, true},
                                           CurrentCase{"spans_midnight", -200, 600, 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EpgInfoTest, AtAChangeOfProgrammeTheOneStartingNowIsFound) {
  // One event ends now and another starts now. Because the end is exclusive, only event 2 matches.
  add(epgEvent(-90, 90, 1));  // ends now
  add(epgEvent(0, 15, 2));    // starts now
  add(epgEvent(15, 30, 3));
  EPGInfo info;
  ASSERT_EQ(findCurrent(&info), 1);
  EXPECT_EQ(info.eventid, 2);
}

TEST_F(EpgInfoTest, OnlyTheServiceAskedForMatchesInASharedHashList) {
  // Services whose identifiers differ in one value each, all hashed into the
  // list of (1, 2, 100) and placed in it before the service's own event.
  struct Other {
    word networkId, tsId, serviceId, satIndex;
  };
  // Each entry differs from (1, 2, 100) on satellite 0 in exactly one value. The loop gives them
  // ids 10 to 13, so the satellite-1 copy gets id 13.
  const Other others[] = {{65, 2, 100, 0}, {1, 66, 100, 0}, {1, 2, 164, 0}, {1, 2, 100, 1}};
  word id = 10;
  for (const Other& o : others) {
    // All of them share the bucket of the wanted service, so the lookup must compare every
    // identifier and not stop at the first entry in the list.
    ASSERT_EQ(sim::epgBucketOf(o.networkId, o.tsId, o.serviceId), sim::epgBucketOf(1, 2, 100));
    sim::EpgEvent ev = epgEvent(-60, 120, id++);
    ev.networkId = o.networkId;
    ev.tsId = o.tsId;
    ev.serviceId = o.serviceId;
    ev.satIndex = o.satIndex;
    add(ev);
  }
  // Added last, so the lookup has to pass over the four others before finding it.
  add(epgEvent(-10, 30, 99));
  EPGInfo info;
  ASSERT_EQ(findCurrent(&info), 1);
  EXPECT_EQ(info.eventid, 99);
  // The same service on the second satellite finds the event for satellite 1.
  ASSERT_EQ(findCurrent(&info, 0, otherSatNumber), 1);
  EXPECT_EQ(info.eventid, 13);
  EXPECT_EQ(info.satindex, 1);
}

TEST_F(EpgInfoTest, NoEventWhenTheChannelCannotBeRead) {
  add(epgEvent(-10, 30));
  EPGInfo info;
  // Service number 55 names no channel, so the lookup finds nothing and clears info. With a null
  // info it only returns 0.
  EXPECT_EQ(findCurrent(&info, 0, 55), 0);
  EXPECT_TRUE(allZero(info));
  EXPECT_EQ(EPGInfo_FindCurrent(0, tvNumber, nullptr), 0);
}

TEST_F(EpgInfoTest, NoEventBeforeTheFirmwareHasAnEpg) {
  EPGInfo info;
  // Without any EPG data the free-entry count is 0 as well, not the pool size.
  EXPECT_EQ(findCurrent(&info), 0);
  EXPECT_TRUE(allZero(info));
  EXPECT_EQ(EPGInfo_GetNrFreeEntries(), 0);
}

TEST_F(EpgInfoTest, MissingFirmwareFunctionsFindNoEvent) {
  const EPGFirmwareEntry* entry = add(epgEvent(-10, 30));
  add(epgEvent(20, 30));
  ASSERT_EQ(Appl_GetSameTimeEvent(0, 1, 2, 100), entry);
  // Each function given a null firmware pointer returns an empty result, while the forms without
  // that argument find the firmware themselves, as the first line and the last check show.
  EXPECT_EQ(Appl_GetSameTimeEvent(0, 1, 2, 100, nullptr), nullptr);
  EXPECT_EQ(Appl_GetEvtListHeadInHash(1, 2, 100, nullptr), nullptr);
  EXPECT_EQ(Appl_GetEvtListHeadInUsePool(nullptr), nullptr);
  EXPECT_EQ(EPGInfo_CalculateStructSize(nullptr), 0u);
  EXPECT_EQ(EPGInfoStructSize, 0u);
  EXPECT_EQ(Appl_GetEvtCountInFreePool(nullptr), 0);
  // The pool holds two events, so two entries fewer are free.
  EXPECT_EQ(EPGInfo_GetNrFreeEntries(), sim::kEpgPoolEntries - 2);
  EXPECT_EQ(Appl_TimeToLocal(entry->startUTC, nullptr), 0u);
  // With the firmware's own conversion, the start 10 minutes before now comes back in local time.
  EXPECT_EQ(Appl_TimeToLocal(entry->startUTC, FW_Appl_TimeToLocal()),
            dwordTime(localNowMinutes() - 10));
}

// --- Times and fields -------------------------------------------------------

TEST_F(EpgInfoTest, CopiesEveryFieldOfALongEntry) {
  // The firmware now converts with 120 minutes, but epgEvent still subtracts 60. The start is
  // stored as UTC now − 60 − 75 and read back as local now − 60 − 75 + 120 = now − 15. The end,
  // 135 minutes later, reads back as now + 120.
  sim::setFlashDstMode(3);  // daylight saving: the firmware converts with 120 minutes
  sim::EpgEvent ev = epgEvent(-60 - 15, 135, 0x1234);
  ev.satIndex = 0;
  ev.runningStatus = 4;
  ev.dataStatus = 2;
  ev.parental = 0x0C;
  ev.language = "eng";
  ev.citid = 0xCAFEBABE;
  ev.genre = 0x10;
  ev.sourceFlag = 3;
  ev.eventExtra = 0xBEEF;
  ev.iceChannel = 0x0F0E;
  ev.unknown15 = {1, 2, 3, 4, 5, 6};
  add(ev);
  add(epgEvent(200, 30));  // a neighbour in the pool, so the entry size can be measured
  EPGInfo info;
  ASSERT_EQ(findCurrent(&info), 1);
  EXPECT_EQ(info.eventid, 0x1234);
  EXPECT_EQ(info.datastatus, 2);
  EXPECT_EQ(info.runningstatus, 4u);
  EXPECT_EQ(info.duration, 135);
  EXPECT_EQ(info.timezone, 120);
  EXPECT_EQ(info.starttime, dwordTime(localNowMinutes() + 60 - 75));
  EXPECT_EQ(info.endtime, dwordTime(localNowMinutes() + 60 + 60));
  EXPECT_EQ(info.satindex, 0);
  EXPECT_EQ(info.networkid, 1);
  EXPECT_EQ(info.tsid, 2);
  EXPECT_EQ(info.serviceid, 100);
  EXPECT_STREQ(info.lang, "eng");
  EXPECT_EQ(info.parental, 0x0C);
  EXPECT_STREQ(info.name, "Film");
  EXPECT_EQ(info.namelength, 4);
  EXPECT_STREQ(info.description, "Spielfilm");
  EXPECT_EQ(info.descriptionlength, 9);
  EXPECT_EQ(info.textlength, 0);
  EXPECT_EQ(info.citid, 0xCAFEBABEu);
  EXPECT_EQ(info.genre, 0x10);
  EXPECT_EQ(info.sourceflag, 3);
  EXPECT_EQ(info.eventextra, 0xBEEF);
  EXPECT_EQ(info.icechannel, 0x0F0E);
  const byte tail[6] = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ(std::memcmp(info.unknown15, tail, 6), 0);
}

struct ServiceCase {
  const char* name;
  word serviceId;
  word satIndex;
  int foundType;
  int foundNumber;  // -1: the number of the service in the fixture
};

class EpgServiceTest : public EpgInfoTest, public ::testing::WithParamInterface<ServiceCase> {};

TEST_P(EpgServiceTest, TypeAndNumberComeFromTheServiceTables) {
  const ServiceCase& c = GetParam();
  sim::EpgEvent ev = epgEvent(-10, 30);
  ev.serviceId = c.serviceId;
  ev.satIndex = c.satIndex;
  const EPGFirmwareEntry* entry = add(ev);
  EPGInfo info;
  std::memset(&info, 0xAB, sizeof info);
  EPGInfo_CopyData(entry, &info, 1, 2, 0);
  // A foundNumber of −1 picks the fixture's number by type and satellite. A service missing from
  // the tables reports type 0 and number 0.
  const int number = c.foundNumber >= 0              ? c.foundNumber
                     : c.foundType == sim::kSvcRadio ? radioNumber
                     : c.satIndex == 1               ? otherSatNumber
                                                     : tvNumber;
  EXPECT_EQ(info.servicetype, static_cast<dword>(c.foundType));
  EXPECT_EQ(info.servicenum, static_cast<dword>(number));
}

INSTANTIATE_TEST_SUITE_P(Cases, EpgServiceTest,
                         ::testing::Values(ServiceCase{"tv", 100, 0, 0, -1},
                                           ServiceCase{"second_tv", 101, 0, 0, 1},
                                           ServiceCase{"tv_on_second_satellite", 100, 1, 0, -1},
                                           ServiceCase{"radio", 300, 0, 1, -1},
                                           ServiceCase{"not_in_the_tables", 999, 0, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EpgInfoTest, CopyDataIgnoresNullPointers) {
  const EPGFirmwareEntry* entry = add(epgEvent(-10, 30));
  EPGInfo info;
  std::memset(&info, 0xAB, sizeof info);
  // With either pointer null nothing is written, so the 0xAB fill stays in place.
  EPGInfo_CopyData(nullptr, &info, 1, 2, 3);
  EPGInfo_CopyData(entry, nullptr, 1, 2, 3);
  EXPECT_EQ(info.starttime, 0xABABABABu);
}

// --- Entry size and the fields behind citid ----------------------------------

struct SizeCase {
  int entrySize;
  byte genre, sourceFlag;
  word eventExtra, iceChannel;
  bool tail;
};

class EpgEntrySizeTest : public EpgInfoTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(EpgEntrySizeTest, FieldsBeyondTheEntryAreZero) {
  const SizeCase& c = GetParam();
  std::string error;
  // Entries of 68 bytes hold none of the fields behind citid, 72-byte entries add genre, source
  // flag and event extra, and 80-byte entries also hold the ice channel and the six tail bytes.
  ASSERT_TRUE(sim::setEpgEntrySize(c.entrySize, &error)) << error;
  // Three events give the pool neighbours, so the entry size can be measured from the distance
  // between them.
  for (int i = 0; i < 3; i++) {
    // Every event carries the tail values; the firmware keeps what its entry holds.
    sim::EpgEvent ev = epgEvent(-10 + 30 * i, 30);
    ev.genre = 0x10;
    ev.sourceFlag = 3;
    ev.eventExtra = 0xBEEF;
    ev.iceChannel = 0x0F0E;
    ev.unknown15 = {1, 2, 3, 4, 5, 6};
    ev.dataStatus = 3;  // the neighbour's first bytes are never zero
    add(ev);
  }
  EPGInfo info;
  ASSERT_EQ(findCurrent(&info), 1);
  // The measured size must equal the size the simulator was set to.
  EXPECT_EQ(EPGInfoStructSize, static_cast<dword>(c.entrySize));
  EXPECT_EQ(info.genre, c.genre);
  EXPECT_EQ(info.sourceflag, c.sourceFlag);
  EXPECT_EQ(info.eventextra, c.eventExtra);
  EXPECT_EQ(info.icechannel, c.iceChannel);
  const byte tail[6] = {1, 2, 3, 4, 5, 6}, none[6] = {};
  EXPECT_EQ(std::memcmp(info.unknown15, c.tail ? tail : none, 6), 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, EpgEntrySizeTest,
                         ::testing::Values(SizeCase{68, 0, 0, 0, 0, false},
                                           SizeCase{72, 0x10, 3, 0xBEEF, 0, false},
                                           SizeCase{80, 0x10, 3, 0xBEEF, 0x0F0E, true}),
                         [](const auto& info) {
                           return "entry_" + std::to_string(info.param.entrySize);
                         });

TEST_F(EpgInfoTest, EntrySizeIsMeasuredOnceAndKept) {
  std::string error;
  ASSERT_TRUE(sim::setEpgEntrySize(72, &error)) << error;
  sim::EpgEvent ev = epgEvent(-10, 30, 1);
  ev.genre = 0x10;
  add(ev);
  // With one entry in the pool there is no distance to measure, so 0 is returned and nothing is
  // stored.
  EXPECT_EQ(EPGInfo_CalculateStructSize(), 0u);  // one entry: no distance yet
  EXPECT_EQ(EPGInfoStructSize, 0u);
  EPGInfo info;
  ASSERT_EQ(findCurrent(&info), 1);
  EXPECT_EQ(info.genre, 0);  // copied as the shortest entry while the size is unknown
  add(epgEvent(20, 30, 2));
  ASSERT_EQ(findCurrent(&info), 1);
  EXPECT_EQ(EPGInfoStructSize, 72u);
  EXPECT_EQ(info.genre, 0x10);
  // Alone in the pool again, the entry is still copied with the size kept.
  ASSERT_TRUE(sim::epgRemoveEvent(1, 2, 100, 2));
  // The stored 72 is used even though the pool again holds one entry.
  ASSERT_EQ(findCurrent(&info), 1);
  EXPECT_EQ(info.genre, 0x10);
}

// Adds events 1-5 (pool slots 0-4), removes 2 and 4 and adds them again: the
// in-use list then runs through slots 0, 2, 4, 1, 3.
void fillPoolOutOfOrder(int entrySize) {
  // The list order 0, 2, 4, 1, 3 means that no two consecutive entries in the list are neighbours
  // in memory.
  std::string error;
  ASSERT_TRUE(sim::setEpgEntrySize(entrySize, &error)) << error;
  for (word id = 1; id <= 5; id++) {
    sim::EpgEvent ev = eventForPool(id);
    ASSERT_NE(sim::epgAddEvent(ev, &error), nullptr) << error;
  }
  ASSERT_TRUE(sim::epgRemoveEvent(1, 2, 100, 2));
  ASSERT_TRUE(sim::epgRemoveEvent(1, 2, 100, 4));
  for (word id : {2, 4}) ASSERT_NE(sim::epgAddEvent(eventForPool(id), &error), nullptr);
}

TEST_F(EpgInfoTest, NoNeighboursInListOrderStillGiveTheEntrySize) {
  // Distances 136, 136, 204, 136: the smallest is two entries, the common step one.
  fillPoolOutOfOrder(68);
  // With 68-byte entries the distances are 136, 136, 204 and 136. The smallest is two entries, but
  // the common step of 136 and 204 is 68, which is the size found.
  EXPECT_EQ(EPGInfo_CalculateStructSize(), 68u);
  EPGInfo info;
  ASSERT_EQ(findCurrent(&info), 1);
  EXPECT_EQ(info.eventid, 1);
  EXPECT_EQ(info.genre, 0);  // not the first byte of the entry in slot 1
}

TEST_F(EpgInfoTest, TwoEntriesThatAreNotNeighboursGiveNoSize) {
  std::string error;
  ASSERT_TRUE(sim::setEpgEntrySize(72, &error)) << error;
  add(epgEvent(-10, 30, 1));
  add(epgEvent(20, 30, 2));
  add(epgEvent(50, 30, 3));
  // Slots 0 and 2 are 144 bytes apart. On that distance alone no size is given.
  ASSERT_TRUE(sim::epgRemoveEvent(1, 2, 100, 2));  // pool slots 0 and 2 are in use
  EXPECT_EQ(EPGInfo_CalculateStructSize(), 0u);
  EXPECT_EQ(EPGInfoStructSize, 0u);
  add(epgEvent(80, 30, 4));  // takes slot 1: the distances in list order are 144 and 72
  // The list now runs through slots 0, 2 and 1. The distances 144 and 72 give 72.
  EXPECT_EQ(EPGInfo_CalculateStructSize(), 72u);
}

// A pool list laid out by hand: entries of 72 bytes in two blocks of the
// firmware's memory, the second block 1000 bytes behind the first.
void* handPoolHead = nullptr;
// Passed to EPGInfo_CalculateStructSize as the lookup for the pool's list head, so the walk
// follows the list built by hand below.
void* handPool() {
  return handPoolHead;
}

TEST_F(EpgInfoTest, APoolOfTwoBlocksGivesTheSmallestDistance) {
  auto* memory = static_cast<byte*>(TAP_MemAlloc(2000));
  ASSERT_NE(memory, nullptr);
  TAP_MemSet(memory, 0, 2000);
  // Distances 72, 72, 856, 72: their common step is 8, no entry size.
  const dword offsets[] = {0, 72, 144, 1000, 1072};
  auto* head = static_cast<dword*>(TAP_MemAlloc(sizeof(dword)));
  ASSERT_NE(head, nullptr);
  dword* link = head;
  for (dword offset : offsets) {
    *link = ptrToWord(memory + offset) + offsetof(EPGFirmwareEntry, poolLink);
    link = reinterpret_cast<dword*>(memory + offset + offsetof(EPGFirmwareEntry, poolLink));
  }
  *link = ptrToWord(head);
  handPoolHead = head;
  EXPECT_EQ(EPGInfo_CalculateStructSize(handPool), 72u);
  EXPECT_EQ(EPGInfoStructSize, 72u);
  TAP_MemFree(head);
  TAP_MemFree(memory);
}

// A pool whose size cannot be told is walked once, not at every copy.
TEST_F(EpgInfoTest, AnUnmeasurablePoolIsWalkedOnce) {
  std::string error;
  ASSERT_TRUE(sim::setEpgEntrySize(72, &error)) << error;
  sim::EpgEvent ev = epgEvent(-10, 30, 1);
  ev.genre = 0x10;
  add(ev);
  add(epgEvent(20, 30, 2));
  add(epgEvent(50, 30, 3));
  // The first copy walks the pool and sees only slots 0 and 2. It settles on no size and copies
  // the entry as the shortest one, which is why genre reads 0.
  ASSERT_TRUE(sim::epgRemoveEvent(1, 2, 100, 2));  // slots 0 and 2: 144 bytes apart
  EPGInfo info;
  ASSERT_EQ(findCurrent(&info), 1);
  EXPECT_EQ(info.genre, 0);
  // After this the pool could be measured, but it is not walked again, so the size stays 0 and
  // genre stays 0.
  add(epgEvent(80, 30, 4));  // slot 1: a walk now would find 72
  ASSERT_EQ(findCurrent(&info), 1);
  EXPECT_EQ(EPGInfoStructSize, 0u) << "the first walk that saw two entries settled it";
  EXPECT_EQ(info.genre, 0);
}

// --- Texts --------------------------------------------------------------------

struct TextCase {
  const char* name;
  std::string raw;       // DVB bytes as broadcast
  std::string expected;  // UTF-8
};

class EpgNameTest : public EpgInfoTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(EpgNameTest, NameAndDescriptionBecomeUTF8) {
  sim::EpgEvent ev = epgEvent(-10, 30);
  // Name and description get the same raw bytes, so both conversions are checked on one entry.
  ev.name = GetParam().raw;
  ev.description = GetParam().raw;
  add(ev);
  EPGInfo info;
  ASSERT_EQ(findCurrent(&info), 1);
  EXPECT_EQ(std::string(info.name), GetParam().expected);
  // The length fields count the bytes of the UTF-8 result, not the broadcast bytes.
  EXPECT_EQ(info.namelength, GetParam().expected.size());
  EXPECT_EQ(std::string(info.description), GetParam().expected);
  EXPECT_EQ(info.descriptionlength, GetParam().expected.size());
}

// The raw strings built with an explicit length contain a NUL byte, where a plain C string would
// stop. For example, the first one counts 3 + 4 + 1 = 8 bytes.
INSTANTIATE_TEST_SUITE_P(
    Encodings, EpgNameTest,
    ::testing::Values(TextCase{"iso6937_by_selector",
                               std::string("\x10\x00\x0C"
                                           "Caf\xC2"
                                           "e",
                                           8),
                               "Caf\xC3\xA9"},
                      TextCase{"no_selector_is_iso8859_9", "M\xFCnchen \xFD",
                               "M\xC3\xBCnchen \xC4\xB1"},
                      TextCase{"iso8859_9_selector", "\x05\xDDstanbul", "\xC4\xB0stanbul"},
                      TextCase{"iso8859_5_selector", "\x01\xB0\xB1", "\xD0\x90\xD0\x91"},
                      TextCase{"iso8859_15_by_0x10",
                               std::string("\x10\x00\x0F"
                                           "5 \xA4",
                                           6),
                               "5 \xE2\x82\xAC"},
                      TextCase{"utf8_selector",
                               "\x15"
                               "Caf\xC3\xA9",
                               "Caf\xC3\xA9"},
                      TextCase{"empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct LongNameCase {
  const char* name;
  std::string raw;
  std::size_t expectedLength;
  std::string unit;  // the UTF-8 of each character
};

class EpgLongNameTest : public EpgInfoTest, public ::testing::WithParamInterface<LongNameCase> {};

TEST_P(EpgLongNameTest, IsCutBeforeTheFirstCharacterThatDoesNotFit) {
  sim::EpgEvent ev = epgEvent(-10, 30);
  ev.name = GetParam().raw;
  add(ev);
  EPGInfo info;
  ASSERT_EQ(findCurrent(&info), 1);
  const std::string name(info.name);
  EXPECT_EQ(name.size(), GetParam().expectedLength);
  EXPECT_EQ(info.namelength, GetParam().expectedLength);
  // The last byte of the field is always the terminator, however many characters fit before it.
  EXPECT_EQ(info.name[kEPGNameSize - 1], '\0');
  EXPECT_TRUE(validUTF8(info.name));
  // Steps through the name one character's UTF-8 at a time, so any character cut in half would
  // fail the comparison.
  for (std::size_t i = 0; i < name.size(); i += GetParam().unit.size())
    ASSERT_EQ(name.substr(i, GetParam().unit.size()), GetParam().unit) << "at " << i;
  // Cutting the name does not shift where the description is read from: the whole broadcast name
  // is skipped.
  EXPECT_STREQ(info.description, "Spielfilm");  // read from behind the whole name
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EpgLongNameTest,
    ::testing::Values(
        // 255 bytes of e-acute in ISO 8859-9: 510 bytes of UTF-8, 127 characters fit.
        LongNameCase{"two_byte_characters", std::string(255, '\xE9'), 254, "\xC3\xA9"},
        // 254 euro signs in ISO 8859-15: 85 characters of three bytes fit exactly.
        LongNameCase{"three_byte_characters", "\x0B" + std::string(254, '\xA4'), 255,
                     "\xE2\x82\xAC"},
        LongNameCase{"ascii_fills_the_field", std::string(255, 'x'), 255, "x"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EpgInfoTest, LongDescriptionIsCutWithATerminatingNul) {
  sim::EpgEvent ev = epgEvent(-10, 30);
  ev.description = std::string(600, 'd');
  add(ev);
  EPGInfo info;
  ASSERT_EQ(findCurrent(&info), 1);
  // 600 bytes come down to 255, followed by a NUL that ends the string.
  EXPECT_EQ(info.descriptionlength, 255);
  EXPECT_EQ(std::string(info.description), std::string(255, 'd'));
}

struct ExtTextCase {
  const char* name;
  std::string text;
  std::size_t kept;  // bytes in the field, NULs included
};

class EpgExtendedTextTest : public EpgInfoTest,
                            public ::testing::WithParamInterface<ExtTextCase> {};

// The extended text keeps its NUL separators. textlength counts those NULs, and every byte of the
// field after the kept ones is zero.
TEST_P(EpgExtendedTextTest, KeepsItsBytesAndSegments) {
  sim::EpgEvent ev = epgEvent(-10, 30);
  ev.text = GetParam().text;
  add(ev);
  EPGInfo info;
  ASSERT_EQ(findCurrent(&info), 1);
  const std::size_t kept = GetParam().kept;
  EXPECT_EQ(info.textlength, kept);
  EXPECT_EQ(std::string(info.text, kept), GetParam().text.substr(0, kept));
  for (std::size_t i = kept; i < kEPGTextSize; i++) ASSERT_EQ(info.text[i], '\0') << "at " << i;
}

// Fills up to `prefix` with 'a', places `middle` there and pads with 'b' to `total`. For example,
// longText(8190, two bytes, 9000) puts the two bytes at offsets 8190 and 8191.
std::string longText(std::size_t prefix, const std::string& middle, std::size_t total) {
  std::string s(prefix, 'a');
  s += middle;
  s.resize(total, 'b');
  return s;
}

// At most 8191 bytes are kept. A two-byte sequence at 8190 and 8191 would be split, so the cut
// moves back to 8190. One at 8189 and 8190 fits, so 8191 bytes stay. A four-byte sequence at 8188
// to 8191 is cut to 8188. Bytes that do not form a UTF-8 sequence are cut at 8191 as they are.
INSTANTIATE_TEST_SUITE_P(
    Cases, EpgExtendedTextTest,
    ::testing::Values(
        ExtTextCase{"segments", std::string("Teil eins\0Teil zwei\0Ende", 24), 24},
        // Selector bytes at the start of a segment stay as they are (0x01 is ISO 8859-5).
        ExtTextCase{"selectors_in_segments",
                    std::string("\x05"
                                "Erste\0\x01\xB0\xB1",
                                10),
                    10},
        ExtTextCase{"trailing_nul", std::string("Ende\0", 5), 5},
        ExtTextCase{"fills_the_field", std::string(8191, 't'), 8191},
        ExtTextCase{"longer_than_the_field", std::string(9000, 't'), 8191},
        ExtTextCase{"utf8_across_the_cut", longText(8190, "\xC3\xA9", 9000), 8190},
        ExtTextCase{"utf8_ending_at_the_cut", longText(8189, "\xC3\xA9", 9000), 8191},
        ExtTextCase{"four_bytes_across_the_cut", longText(8188, "\xF0\x9F\x8E\xAC", 9000), 8188},
        ExtTextCase{"iso_bytes_at_the_cut", longText(8190, "\xE9\xE9", 9000), 8191}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The access layer's state --------------------------------------------------

TEST_F(EpgInfoTest, FreeReleasesTheFilter) {
  // Arena use before the filter was allocated. EPGInfo_Free must bring use back to this figure,
  // and a second call must leave it there.
  const std::size_t before = sim::arenaUsed();
  EPGFilter.genres = static_cast<byte*>(TAP_MemAlloc(16));
  EPGFilter.genreCount = 16;
  ASSERT_NE(EPGFilter.genres, nullptr);
  EPGInfo_Free();
  EXPECT_EQ(EPGFilter.genres, nullptr);
  EXPECT_EQ(EPGFilter.genreCount, 0u);
  EXPECT_EQ(sim::arenaUsed(), before);
  EPGInfo_Free();  // nothing held: nothing happens
  EXPECT_EQ(sim::arenaUsed(), before);
}

TEST_F(EpgInfoTest, FreeEntriesFollowThePool) {
  const EPGFirmwareEntry* first = add(epgEvent(-10, 30, 1));
  const EPGFirmwareEntry* second = add(epgEvent(20, 30, 2));
  add(epgEvent(50, 30, 3));
  EXPECT_EQ(EPGInfo_GetNrFreeEntries(), sim::kEpgPoolEntries - 3);
  // A removed event's entry is the next one handed out, the lowest free first.
  ASSERT_TRUE(sim::epgRemoveEvent(1, 2, 100, 2));
  ASSERT_TRUE(sim::epgRemoveEvent(1, 2, 100, 1));
  EXPECT_EQ(EPGInfo_GetNrFreeEntries(), sim::kEpgPoolEntries - 1);
  EXPECT_EQ(add(epgEvent(80, 30, 4)), first);
  EXPECT_EQ(add(epgEvent(110, 30, 5)), second);
  EXPECT_EQ(EPGInfo_GetNrFreeEntries(), sim::kEpgPoolEntries - 3);
  // Clearing returns every entry of the pool to the free count.
  sim::epgClear();
  EXPECT_EQ(EPGInfo_GetNrFreeEntries(), sim::kEpgPoolEntries);
}

TEST_F(EpgInfoTest, AFullPoolRefusesANewEventAndKeepsTheOthers) {
  for (int id = 1; id <= sim::kEpgPoolEntries; id++)
    ASSERT_NE(add(epgEvent(id, 1, static_cast<word>(id))), nullptr) << id;
  EXPECT_EQ(EPGInfo_GetNrFreeEntries(), 0);
  std::string error;
  EXPECT_EQ(sim::epgAddEvent(epgEvent(0, 1, 60000), &error), nullptr);
  EXPECT_EQ(error, "the EPG pool is full");
  // Id 7 already has an entry, so the event replaces it and needs no free entry; the count stays
  // at the pool size.
  EXPECT_NE(sim::epgAddEvent(epgEvent(0, 1, 7), &error), nullptr) << error;  // a replacement fits
  EXPECT_EQ(sim::epgEventCount(), sim::kEpgPoolEntries);
  // Removing event 9 frees one entry, so the event refused before now fits.
  ASSERT_TRUE(sim::epgRemoveEvent(1, 2, 100, 9));
  EXPECT_NE(sim::epgAddEvent(epgEvent(0, 1, 60000), &error), nullptr) << error;
}

// --- The simulator's EPG steps ------------------------------------------------

TEST_F(EpgInfoTest, ReplacingAnEventKeepsItsEntry) {
  const EPGFirmwareEntry* first = add(epgEvent(-10, 30, 5));
  sim::EpgEvent changed = epgEvent(-20, 60, 5);
  changed.name = "Nachrichten";
  // Same identifiers and event id 5: the new data goes into the old entry, and the pool still
  // counts one event.
  EXPECT_EQ(add(changed), first);
  EXPECT_EQ(sim::epgEventCount(), 1);
  EPGInfo info;
  ASSERT_EQ(findCurrent(&info), 1);
  EXPECT_STREQ(info.name, "Nachrichten");
  EXPECT_EQ(info.duration, 60);
}

struct StepCase {
  const char* name;
  const char* lines;
  int result;  // sim::ScenarioResult
};

class EpgStepTest : public EpgInfoTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(EpgStepTest, RunsOrRejectsTheLine) {
  std::ostringstream err;
  const std::string out = receiver().outDir;
  // Runs the lines as a scenario file named epg.scn, with the fixture's output directory.
  const sim::ScenarioResult result =
      sim::runScenario(GetParam().lines, "epg.scn", sim::ScenarioOptions{out, ""}, err);
  EXPECT_EQ(result, GetParam().result) << err.str();
}

INSTANTIATE_TEST_SUITE_P(
    Lines, EpgStepTest,
    ::testing::Values(
        StepCase{"event", "epg 1 2 100 start=2026-12-12T20:00 duration=90m \"name=A film\"\n", 0},
        StepCase{"every_value",
                 "epg-entry-size 72\n"
                 "epg 1 2 100 start=2026-12-12T19:00Z duration=2h id=9 sat=1 genre=0x10 "
                 "parental=12 status=3 running=4 lang=eng citid=0xCAFE source=1 extra=2 ice=3 "
                 "tail=010203040506 \"name=A\" \"desc=B=C\" \"text=C\\x00D\"\n"
                 "epg-remove 1 2 100 9\nepg-clear\n",
                 0},
        StepCase{"missing_duration", "epg 1 2 100 start=2026-12-12T20:00\n", 2},
        StepCase{"bad_time", "epg 1 2 100 start=2026-12-12 duration=5m\n", 2},
        StepCase{"seconds_in_duration", "epg 1 2 100 start=2026-12-12T20:00 duration=90s\n", 2},
        StepCase{"unknown_value", "epg 1 2 100 start=2026-12-12T20:00 duration=5m x=1\n", 2},
        StepCase{"genre_too_large", "epg 1 2 100 start=2026-12-12T20:00 duration=5m genre=256\n",
                 2},
        StepCase{"entry_size_69", "epg-entry-size 69\n", 2},
        StepCase{"entry_size_after_events",
                 "epg 1 2 100 start=2026-12-12T20:00 duration=5m\nepg-entry-size 68\n", 2},
        StepCase{"remove_unknown", "epg-remove 1 2 100 4\n", 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EpgInfoTest, ScenarioEventsAreStoredInTheFirmwareLayout) {
  std::ostringstream err;
  // Without the Z suffix the start is local time. The offset of −300 puts local 20:00 at UTC 01:00
  // on the next day, while service 101's start, written with Z, is stored unchanged as UTC.
  ASSERT_EQ(sim::runScenario("set utc-offset -300\n"
                             "epg 1 2 100 start=2026-12-12T20:00 duration=30m id=1 "
                             "\"name=Der Film\" \"desc=\\x05\\xDD\" \"text=Eins\\x00Zwei\"\n"
                             "epg 1 2 101 start=2026-12-12T20:00Z duration=30m id=2\n",
                             "epg.scn", sim::ScenarioOptions{receiver().outDir, ""}, err),
            sim::kScenarioPassed)
      << err.str();
  // The hash list head holds the address of the first entry's hashLink field. Subtracting that
  // field's offset gives the start of the entry.
  const auto firstEntry = [](word serviceId) {
    const void* head = Appl_GetEvtListHeadInHash(1, 2, serviceId, FW_Appl_GetEvtListHeadInHash());
    return wordToPtr<const EPGFirmwareEntry>(*static_cast<const dword*>(head) -
                                             offsetof(EPGFirmwareEntry, hashLink));
  };
  const EPGFirmwareEntry* local = firstEntry(100);
  const EPGFirmwareEntry* utc = firstEntry(101);
  const long long day = static_cast<long long>(sim::mjdFromDate(2026, 12, 12)) * 1440;
  EXPECT_EQ(local->startUTC, dwordTime(day + 20 * 60 + 300));  // 01:00 on the next day
  EXPECT_EQ(local->endUTC, dwordTime(day + 20 * 60 + 330));
  EXPECT_EQ(utc->startUTC, dwordTime(day + 20 * 60));
  EXPECT_EQ(local->nameLength, 8);
  // The text block holds the 8 name bytes followed directly by the description's 2 bytes and a
  // NUL, 11 bytes in all.
  EXPECT_EQ(std::string(wordToPtr<const char>(local->textBlock), 8 + 3),
            std::string("Der Film\x05\xDD\0", 11));
  // The extended text keeps the NUL between its two segments, so it is 9 bytes long.
  EXPECT_EQ(std::string(wordToPtr<const char>(local->extText), local->extTextLength),
            std::string("Eins\0Zwei", 9));
}

}  // namespace
