// The record writer: every field of the record from a known event, the hard
// link and the archive flag, refusals, and the counter that follows the file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "capture/event_record.h"
#include "capture/event_writer.h"
#include "config/settings.h"
#include "sim/disk.h"
#include "support/dirstack.h"
#include "tests/capture/capture_fixture.h"

namespace {

// Fixture for saveEventInfo: a started plug-in on the capture fixture's receiver, with helpers
// that build a fully populated event and a stand-alone .inf.
class EventWriterTest : public CaptureTest {
 protected:
  void SetUp() override {
    CaptureTest::SetUp();
    // 20:00:37: the record's time stamp keeps the seconds apart.
    sim::setLocalTime(startMinutes() * 60 + 37);
    // Every test in this fixture needs the plug-in running before it calls saveEventInfo.
    ASSERT_TRUE(startPlugin());
  }

  // An event of the second channel ("Zwei", LCN 2) with every field set.
  static EPGInfo knownEvent() {
    // Value-initialised, so the tails of the arrays beyond the copied strings are zero.
    EPGInfo e{};
    e.eventid = 0xBEEF;
    e.datastatus = 3;
    e.runningstatus = 4;
    // Start and end are 90 apart, matching duration.
    e.starttime = localTime(-10);
    e.endtime = localTime(80);
    e.timezone = 60;
    e.duration = 90;
    e.satindex = 0;
    e.networkid = kOnid;
    e.tsid = kTsid;
    e.serviceid = kSid2;
    e.servicetype = 0;
    e.servicenum = 1;
    std::memcpy(e.lang, "deu", 4);
    e.parental = 12;
    std::strcpy(e.name, "Der Film");
    e.namelength = 8;
    std::strcpy(e.description, "Spielfilm");
    e.descriptionlength = 9;
    // Two NUL-separated segments, 19 bytes including the inner NUL; textlength counts both.
    std::memcpy(e.text, "Teil eins\0Teil zwei", 19);
    e.textlength = 19;
    e.citid = 0xCAFEBABE;
    e.genre = 0x10;
    e.sourceflag = 0x21;
    e.eventextra = 0x3344;
    e.icechannel = 0x5566;
    // Distinct bytes, so a shifted or dropped copy of unknown15 shows up.
    const byte tail[6] = {1, 2, 3, 4, 5, 6};
    std::memcpy(e.unknown15, tail, sizeof tail);
    return e;
  }

  // A file standing in for a recording's ".inf"; its inode.
  int makeInf(const std::string& name) {
    // The content does not matter; only the file's inode does.
    EXPECT_TRUE(sim::writeDiskFile("/mnt/hd/DataFiles/" + name, "inf"));
    // Strips the four characters of ".inf" before asking for the inode.
    return infInode(name.substr(0, name.size() - 4));
  }
};

TEST_F(EventWriterTest, WritesEveryFieldOfTheEvent) {
  int counter = 4;
  // The counter starts at 4 and the record's sequence is expected to be 5, so the writer
  // increments the counter before storing it.
  ASSERT_EQ(saveEventInfo(1234, 3600, 500000, &counter, nullptr, knownEvent()), 0);
  EXPECT_EQ(counter, 5);

  const auto recs = records(1234);
  ASSERT_EQ(recs.size(), 1u);
  const EventRecord& r = recs[0];

  // The record as it must be, built field by field on a zeroed image.
  EventRecord want;
  // Zeroed, so padding and reserved bytes compare as zero in the whole-record memcmp below.
  std::memset(&want, 0, sizeof want);
  std::memcpy(want.magic, "EVLG", 4);
  want.database_version = 2;
  want.sequence = 5;
  // localTime(0) is expected here, while the 37 seconds set in SetUp are expected separately in
  // record_seconds.
  want.record_timestamp = localTime(0);
  want.record_seconds = 37;
  // recordedsec and blocks come from saveEventInfo's second and third arguments, 3600 and 500000.
  want.recordedsec = 3600;
  // The LCN and channel name are looked up from servicenum 1, the fixture's second channel.
  want.lcn = 2;
  std::strcpy(want.chname, "Zwei");
  want.nextrecord = -1;
  want.eventid = 0xBEEF;
  want.datastatus = 3;
  want.runningstatus = 4;
  want.starttime = localTime(-10);
  want.endtime = localTime(80);
  want.timezone = 60;
  want.duration = 90;
  want.networkid = kOnid;
  want.tsid = kTsid;
  want.serviceid = kSid2;
  want.servicenum = 1;
  std::memcpy(want.lang, "deu", 4);
  want.parental = 12;
  want.namelength = 8;
  want.descriptionlength = 9;
  want.textlength = 19;
  std::strcpy(want.name, "Der Film");
  std::strcpy(want.description, "Spielfilm");
  std::strcpy(want.text, "Teil eins");  // the first segment only
  want.citid = 0xCAFEBABE;
  want.genre = 0x10;
  want.sourceflag = 0x21;
  want.eventextra = 0x3344;
  want.icechannel = 0x5566;
  const byte tail[6] = {1, 2, 3, 4, 5, 6};
  std::memcpy(want.unknown15, tail, sizeof tail);
  want.blocks = 500000;
  // satflag and satposition come from the same channel lookup; a failed lookup leaves both 0.
  want.satflag = 1;
  want.satposition = 192;

  // Field-by-field checks come first, so a mismatch names its field before the whole-record
  // comparison.
  EXPECT_EQ(r.sequence, want.sequence);
  EXPECT_EQ(r.record_timestamp, want.record_timestamp);
  EXPECT_EQ(r.record_seconds, want.record_seconds);
  EXPECT_EQ(r.lcn, want.lcn);
  EXPECT_STREQ(r.chname, want.chname);
  EXPECT_EQ(r.textlength, 19);
  EXPECT_STREQ(r.text, "Teil eins");
  // Byte 9 is the NUL after "Teil eins"; byte 10 would hold the start of "Teil zwei" if the whole
  // text had been copied.
  EXPECT_EQ(r.text[10], '\0') << "the second segment is not stored";
  EXPECT_EQ(r.satflag, 1);
  EXPECT_EQ(r.satposition, 192);
  // Every other field, and every reserved byte zero.
  EXPECT_EQ(std::memcmp(&r, &want, sizeof want), 0);
  // The single record on its own must pass reader validation.
  EXPECT_EQ(evlgValidate(&r, sizeof r), kEvlgValid);
}

// lang is copied as four raw bytes rather than as a string, so the byte after an embedded NUL
// survives.
TEST_F(EventWriterTest, KeepsAllThreeBytesOfTheLanguageCode) {
  EPGInfo event = knownEvent();
  std::memcpy(event.lang, "d\0u\0", 4);
  int counter = 0;
  ASSERT_EQ(saveEventInfo(1234, 0, 0, &counter, nullptr, event), 0);
  const auto recs = records(1234);
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(std::memcmp(recs[0].lang, "d\0u\0", 4), 0);
}

// One name per inode, as the receiver prints its 32-bit inode numbers.
TEST(PluginFileNames, TenDigitsOfTheReceiversSignedInode) {
  // The inode is cut to 32 bits and printed as a signed decimal ten characters wide, zero-padded
  // after any minus sign: 0xFFFFFFFF is -1, written -000000001.
  const struct {
    std::uint64_t inode;
    const char* name;
  } cases[] = {
      {0, "0000000000.EVLG"},
      {1234, "0000001234.EVLG"},
      {0x7FFFFFFFu, "2147483647.EVLG"},
      {0x80000000u, "-2147483648.EVLG"},
      {0xFFFFFFFFu, "-000000001.EVLG"},
      {0x1FFFFFFFFull, "-000000001.EVLG"},  // only the receiver's 32 bits count
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    char name[kPluginFileNameSize];
    pluginFileName(name, sizeof name, c.inode, ".EVLG");
    EXPECT_STREQ(name, c.name);
    char path[kPluginFilePathSize];
    pluginFilePath(path, sizeof path, c.inode, ".EVLG");
    EXPECT_EQ(std::string(path), std::string(kPluginFolderLinux) + "/" + c.name);
    std::uint32_t back = 1;
    // Parsing the name must give back the same 32 bits; back starts at 1 so that a parse that
    // stores nothing is caught for inode 0.
    ASSERT_TRUE(pluginFileInode(c.name, ".EVLG", &back));
    EXPECT_EQ(back, static_cast<std::uint32_t>(c.inode));
  }
  // Rejected names: too few or too many digits, non-digits, a longer suffix, a minus with ten
  // digits after it, a plus sign, the wrong suffix, and no digits at all.
  for (const char* other : {"12.INF", "00000000012.INF", "abcdefghij.INF", "0000000012.INFX",
                            "-0000000000.INF", "+000000012.INF", "0000000012.EVLG", ".INF"}) {
    SCOPED_TRACE(other);
    // A null output pointer is passed, so rejection must happen before anything is stored.
    EXPECT_FALSE(pluginFileInode(other, ".INF", nullptr));
  }
}

TEST_F(EventWriterTest, FailedChannelLookupGivesLcnZeroAndNoName) {
  EPGInfo event = knownEvent();
  event.servicenum = 7;  // the receiver has two TV channels
  int counter = 0;
  ASSERT_EQ(saveEventInfo(1234, 10, 20, &counter, nullptr, event), 0);
  const auto recs = records(1234);
  ASSERT_EQ(recs.size(), 1u);
  const EventRecord& r = recs[0];
  // A failed lookup still produces a record, with LCN, channel name and both satellite fields
  // zero.
  EXPECT_EQ(r.lcn, 0);
  static const char noName[32] = {};
  EXPECT_EQ(std::memcmp(r.chname, noName, sizeof noName), 0);
  EXPECT_EQ(r.satflag, 0);
  EXPECT_EQ(r.satposition, 0);
  // The rest of the record is complete.
  EXPECT_EQ(r.sequence, 1u);
  EXPECT_EQ(r.servicenum, 7u);
  EXPECT_STREQ(r.name, "Der Film");
  EXPECT_EQ(r.blocks, 20u);
}

TEST_F(EventWriterTest, CutsTextsToTheirFieldsWithATerminatingNul) {
  EPGInfo event = knownEvent();
  // A name filling all 255 characters before its final NUL, and a text with no NUL and a stated
  // length beyond its field.
  std::memset(event.name, 'n', sizeof event.name - 1);
  event.name[255] = '\0';
  event.namelength = 255;
  std::memset(event.text, 't', sizeof event.text);  // no NUL at all
  event.textlength = 9000;
  int counter = 0;
  ASSERT_EQ(saveEventInfo(1234, 0, 0, &counter, nullptr, event), 0);
  const EventRecord r = records(1234).at(0);
  EXPECT_EQ(strnlen(r.name, sizeof r.name), 255u);
  // The text field is 8192 bytes (offset 618 up to 8810), so it is cut to 8191 characters plus a
  // NUL, while textlength keeps the event's 9000.
  EXPECT_EQ(strnlen(r.text, sizeof r.text), 8191u);
  EXPECT_EQ(r.textlength, 9000);
}

// Each case lacks one thing saveEventInfo needs: a start time, an end time or a non-zero inode.
struct RefusalCase {
  const char* name;
  int inode;
  bool noStart;
  bool noEnd;
};

class EventWriterRefusalTest : public EventWriterTest,
                               public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(EventWriterRefusalTest, WritesNothing) {
  const RefusalCase& c = GetParam();
  EPGInfo event = knownEvent();
  if (c.noStart) event.starttime = 0;
  if (c.noEnd) event.endtime = 0;
  int counter = 3;
  // A refused call returns -1, leaves the counter alone and creates no EVLG file.
  EXPECT_EQ(saveEventInfo(c.inode, 0, 0, &counter, nullptr, event), -1);
  EXPECT_EQ(counter, 3);
  EXPECT_FALSE(exists(pluginFile(c.inode, ".EVLG")));
}

INSTANTIATE_TEST_SUITE_P(Cases, EventWriterRefusalTest,
                         ::testing::Values(RefusalCase{"no_start", 1234, true, false},
                                           RefusalCase{"no_end", 1234, false, true},
                                           RefusalCase{"inode_0", 0, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct LinkCase {
  const char* name;
  int autoArchive;
  bool linkThere;  // the link exists already (the plug-in was restarted)
  bool flag;       // the archive flag is made
};

class EventWriterLinkTest : public EventWriterTest,
                            public ::testing::WithParamInterface<LinkCase> {};

// The .INF link is made once, and with auto-archive on the empty .ARCH flag appears only when the
// writer makes that link itself.
TEST_P(EventWriterLinkTest, LinksTheInfOnceAndFlagsOnlyANewLink) {
  const LinkCase& c = GetParam();
  mValAutoArchive = c.autoArchive;
  const int inode = makeInf("Film.rec.inf");
  const std::string inf = "/mnt/hd/DataFiles/Film.rec.inf";
  if (c.linkThere) {
    // The link is made before the call, so the writer finds it already in place.
    ASSERT_EQ(sys().link(inf.c_str(), pluginFile(inode, ".INF").c_str()), 0);
  }

  int counter = 0;
  ASSERT_EQ(saveEventInfo(inode, 0, 0, &counter, inf.c_str(), knownEvent()), 0);
  EXPECT_EQ(counter, 1);
  // There are two links in every case, the recording's .inf and the plug-in's .INF; an existing
  // link is neither duplicated nor treated as an error.
  EXPECT_EQ(linkCount(inf), 2u);
  EXPECT_EQ(exists(pluginFile(inode, ".ARCH")), c.flag);
  if (c.flag) {
    EXPECT_EQ(diskFile(pluginFile(inode, ".ARCH")), "") << "the flag is an empty file";
  }
  EXPECT_EQ(records(inode).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, EventWriterLinkTest,
                         ::testing::Values(LinkCase{"new_link", 0, false, false},
                                           LinkCase{"new_link_auto_archive", 1, false, true},
                                           LinkCase{"link_there_auto_archive", 1, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The .inf to link does not exist, so the call fails before any of .INF, .ARCH or .EVLG is made,
// and the counter stays at 0.
TEST_F(EventWriterTest, NoRecordWhenTheLinkCannotBeMade) {
  mValAutoArchive = 1;
  int counter = 0;
  EXPECT_EQ(saveEventInfo(1234, 0, 0, &counter, "/mnt/hd/DataFiles/Missing.rec.inf", knownEvent()),
            -1);
  EXPECT_EQ(counter, 0);
  EXPECT_FALSE(exists(pluginFile(1234, ".INF")));
  EXPECT_FALSE(exists(pluginFile(1234, ".ARCH")));
  EXPECT_FALSE(exists(pluginFile(1234, ".EVLG")));
}

TEST_F(EventWriterTest, CounterAdvancesOnlyWithARecordOnDisk) {
  mValLogging = 2;
  // A folder in the way of the EVLG file: it cannot be opened for appending.
  const std::string blocked = sim::hostPath(pluginFile(1234, ".EVLG"));
  ASSERT_TRUE(std::filesystem::create_directory(blocked));
  int counter = 0;
  EXPECT_EQ(saveEventInfo(1234, 0, 0, &counter, nullptr, knownEvent()), -1);
  EXPECT_EQ(counter, 0);
  // The open fails and is logged, and the counter does not move.
  EXPECT_NE(log().find("ERROR - saveEventinfo: Unable to open"), std::string::npos);
  // The file is opened first: no record was built, so none is logged.
  EXPECT_EQ(log().find("Writing EVLG record"), std::string::npos);
  EXPECT_EQ(log().find("TAP_Channel_GetInfo"), std::string::npos);
  EXPECT_EQ(log().find("Sequence ="), std::string::npos);

  // Once the folder is gone, appends succeed and the counter goes from 0 to 1 to 2, matching each
  // record's sequence.
  std::filesystem::remove(blocked);
  EXPECT_EQ(saveEventInfo(1234, 0, 0, &counter, nullptr, knownEvent()), 0);
  EXPECT_EQ(saveEventInfo(1234, 0, 0, &counter, nullptr, knownEvent()), 0);
  EXPECT_EQ(counter, 2);
  const auto recs = records(1234);
  ASSERT_EQ(recs.size(), 2u);
  EXPECT_EQ(recs[0].sequence, 1u);
  EXPECT_EQ(recs[1].sequence, 2u);
}

TEST_F(EventWriterTest, APartRecordLeftByAPowerCutIsCutBeforeTheNextAppend) {
  mValLogging = 2;
  int counter = 0;
  ASSERT_EQ(saveEventInfo(1234, 0, 0, &counter, nullptr, knownEvent()), 0);
  // The power went while the second record was being written.
  std::string file;
  ASSERT_TRUE(sim::readDiskFile(pluginFile(1234, ".EVLG"), &file));
  // 100 stray bytes behind one whole record, as an interrupted write would leave them.
  ASSERT_TRUE(sim::writeDiskFile(pluginFile(1234, ".EVLG"), file + std::string(100, 'x')));
  EXPECT_EQ(saveEventInfo(1234, 0, 0, &counter, nullptr, knownEvent()), 0);
  const auto recs = records(1234);
  ASSERT_EQ(recs.size(), 2u) << "the new record lands behind the whole ones";
  // The whole first record is kept byte for byte.
  EXPECT_EQ(std::memcmp(&recs[0], file.data(), sizeof recs[0]), 0);
  EXPECT_EQ(recs[1].sequence, 2u);
  // The log gives the size of the part record and the number of whole records kept.
  EXPECT_NE(log().find("ends in 100 bytes of a part record: cut back to 1 records."),
            std::string::npos)
      << log();
}

TEST_F(EventWriterTest, MakesAMissingPluginFolder) {
  mValLogging = 2;
  // The plug-in folder is removed on the host side, so the writer has to create it before
  // appending.
  std::filesystem::remove_all(sim::hostPath(kPluginFolderLinux));
  int counter = 0;
  ASSERT_EQ(saveEventInfo(1234, 0, 0, &counter, nullptr, knownEvent()), 0);
  EXPECT_EQ(records(1234).size(), 1u);
}

TEST_F(EventWriterTest, LeavesTheFirmwaresCurrentDirectoryAlone) {
  // The firmware's current directory is changed first; after saveEventInfo it must still be
  // /DataFiles.
  ASSERT_EQ(HDD_ChangeDir("/DataFiles"), 1);
  int counter = 0;
  ASSERT_EQ(saveEventInfo(1234, 0, 0, &counter, nullptr, knownEvent()), 0);
  char dir[kDirEntrySize];
  HDD_TAP_GetCurrentDir(dir);
  EXPECT_STREQ(dir, "/DataFiles");
}

// Two identical saves at logging levels 0 and 4 must leave the same counters, files, link and
// flag; only the log may differ, with the level-4 call announcing its inode.
TEST_F(EventWriterTest, LoggingLevelChangesOnlyTheLog) {
  mValAutoArchive = 1;
  const int quiet = makeInf("Quiet.rec.inf");
  const int loud = makeInf("Loud.rec.inf");
  int quietCounter = 0, loudCounter = 0;
  mValLogging = 0;
  const int quietResult =
      saveEventInfo(quiet, 60, 70, &quietCounter, "/mnt/hd/DataFiles/Quiet.rec.inf", knownEvent());
  // The log is captured right after the quiet call, so it holds only what level 0 wrote.
  const std::string logBefore = log();
  mValLogging = 4;
  const int loudResult =
      saveEventInfo(loud, 60, 70, &loudCounter, "/mnt/hd/DataFiles/Loud.rec.inf", knownEvent());

  EXPECT_EQ(quietResult, 0);
  EXPECT_EQ(loudResult, 0);
  EXPECT_EQ(quietCounter, loudCounter);
  EXPECT_EQ(diskFile(pluginFile(quiet, ".EVLG")), diskFile(pluginFile(loud, ".EVLG")));
  EXPECT_EQ(linkCount(pluginFile(quiet, ".INF")), 2u);
  EXPECT_TRUE(exists(pluginFile(quiet, ".ARCH")));
  EXPECT_EQ(logBefore.find("Saving iNode"), std::string::npos);
  EXPECT_NE(log().find("  Saving iNode " + std::to_string(loud) + "."), std::string::npos);
}

}  // namespace
