// The simulated recorders as the plug-in meets them: TAP_Hdd_GetRecInfo, the
// media files growing with virtual time, the ".inf" header, the slots' file
// objects, deleting and renaming recordings, and the scenario steps.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/syslib.h"
#include "platform/tap_api.h"
#include "sim/disk.h"
#include "sim/recorder.h"
#include "support/recfiles.h"
#include "tests/testlib/receiver_fixture.h"
#include "tests/testlib/sim_process.h"

namespace {

// Receiver-side folder of the recordings; media paths are built from it and the file names the
// recorder returns.
constexpr char kData[] = "/mnt/hd/DataFiles/";

// Little-endian read: bytes 01 02 03 04 at `at` give 0x04030201. string::at throws when the header
// is shorter than the offset, so a short .inf fails the test instead of reading beyond it.
dword u32At(const std::string& s, std::size_t at) {
  dword v = 0;
  for (int i = 3; i >= 0; i--) v = v << 8 | static_cast<byte>(s.at(at + i));
  return v;
}
word u16At(const std::string& s, std::size_t at) {
  return static_cast<word>(static_cast<byte>(s.at(at)) | static_cast<byte>(s.at(at + 1)) << 8);
}

// Bytes of `seconds` of a stream at `kbit`, cut to whole blocks of `block` bytes.
std::int64_t streamBytes(long long kbit, std::int64_t seconds, std::int64_t block) {
  // Bytes per second come first: 8000 kbit gives 1,000,000, times 75 s is 75,000,000, which holds
  // 8307 whole blocks of 9028, that is 74,995,596 bytes.
  return kbit * 1000 / 8 * seconds / block * block;
}

class RecorderTest : public ReceiverTest {
 protected:
  // Each test starts at 20:15:40 local time on the chosen day, with the day's MJD kept in mjd_ for
  // the expected start and end words.
  void SetUp() override {
    ReceiverTest::SetUp();
    // 2026-12-12 20:15:40: the recording's dword time drops the seconds.
    mjd_ = sim::mjdFromDate(2026, 12, 12);
    // The seconds are the MJD day count times 86400 plus 20 h 15 min 40 s.
    sim::setLocalTime(static_cast<std::int64_t>(mjd_) * 86400 + 20 * 3600 + 15 * 60 + 40);
  }

  // Filled with 0xAA first so unwritten fields cannot pass as zeros; the call must report 1.
  TYPE_RecInfo recInfo(byte slot) {
    TYPE_RecInfo info;
    std::memset(&info, 0xAA, sizeof info);
    EXPECT_EQ(TAP_Hdd_GetRecInfo(slot, &info), 1);
    return info;
  }
  // -1 when stat fails, which exists() uses to tell a missing file from an empty one.
  std::int64_t sizeOf(const std::string& path) {
    EvlStat st{};
    return sys().stat(path.c_str(), &st) == 0 ? st.size : -1;
  }
  std::uint64_t inodeOfPath(const std::string& path) {
    EvlStat st{};
    return sys().stat(path.c_str(), &st) == 0 ? st.inode : 0;
  }
  bool exists(const std::string& path) { return sizeOf(path) >= 0; }
  // Fails the test unless the slot starts and the recorder picks wantFile as the media name.
  void start(const sim::RecordingRequest& request, const std::string& wantFile) {
    std::string file, error;
    ASSERT_TRUE(sim::startRecording(request, &file, &error)) << error;
    ASSERT_EQ(file, wantFile);
  }
  // A request on the given slot for service 5 named Film on channel One HD; the remaining fields
  // keep RecordingRequest's defaults, which the tests change one at a time.
  sim::RecordingRequest film(int slot = 0) {
    sim::RecordingRequest r;
    r.slot = slot;
    r.svcNum = 5;
    r.name = "Film";
    r.channelName = "One HD";
    return r;
  }

  int mjd_ = 0;
};

// One receiver model: the extension setting, the stream rate, the block the media file grows in,
// and the resulting file name.
struct GrowthCase {
  const char* name;
  byte extension;  // receiver model: 0 ".rec", 1 ".mpg"
  long long kbit;
  std::int64_t block;
  const char* file;
};

void PrintTo(const GrowthCase& c, std::ostream* out) {
  *out << c.name;
}

class RecorderGrowthTest : public RecorderTest, public ::testing::WithParamInterface<GrowthCase> {};

// A 45-minute radio recording (svcType 1) on slot 2 and tuner 1, read right after its start,
// mid-way and past its planned end.
TEST_P(RecorderGrowthTest, RecInfoAndMediaFileFollowTheClockUntilThePlannedEnd) {
  const GrowthCase& c = GetParam();
  receiver().settings.recExtension = c.extension;
  sim::RecordingRequest request = film(2);
  request.svcType = 1;
  request.tuner = 1;
  request.durationMinutes = 45;
  request.bitRateKbit = c.kbit;
  start(request, c.file);
  const std::string media = std::string(kData) + c.file;

  TYPE_RecInfo info = recInfo(2);
  EXPECT_EQ(info.recType, 1);
  EXPECT_EQ(info.tuner, 1);
  EXPECT_EQ(info.svcType, 1);
  EXPECT_EQ(info.svcNum, 5);
  EXPECT_EQ(info.duration, 45);
  // Start and end are MJD << 16 | hour << 8 | minute: 20:15:40 drops its 40 seconds, and 45
  // minutes on gives 21:00.
  EXPECT_EQ(info.startTime, static_cast<dword>(mjd_) << 16 | 20 << 8 | 15);
  EXPECT_EQ(info.endTime, static_cast<dword>(mjd_) << 16 | 21 << 8 | 0);
  EXPECT_EQ(info.secondsRecorded, 0u);
  EXPECT_STREQ(info.fileName, c.file);
  EXPECT_EQ(sizeOf(media), 0);

  // 30 min 5.5 s later: whole seconds recorded, whole blocks written.
  receiver().tick += 180550;
  info = recInfo(2);
  // 180550 ticks are 1805.5 s; the half second is dropped from secondsRecorded.
  EXPECT_EQ(info.secondsRecorded, 1805u);
  const std::int64_t size = sizeOf(media);
  EXPECT_EQ(size % c.block, 0);
  // The size is counted from ticks, not whole seconds: at 8000 kbit, 1,000,000 bytes a second
  // times 1805.5 s allows at most 1,805,500,000 bytes, and less than one block fewer.
  EXPECT_LE(size, c.kbit * 1000 / 8 * 180550 / 100);
  EXPECT_GT(size, c.kbit * 1000 / 8 * 180550 / 100 - c.block);
  EXPECT_EQ(size, static_cast<std::int64_t>(sim::recordedBytes(c.kbit, 180550)));
  EXPECT_EQ(static_cast<std::int64_t>(sim::recordingBlockBytes()), c.block);

  // Past the planned end the slot is idle and the file holds exactly 45 minutes.
  receiver().tick += 40 * 6000;
  info = recInfo(2);
  // 40 more minutes make 70.5 minutes in all, past the planned 45: the slot reads as idle with an
  // empty name.
  EXPECT_EQ(info.recType, 0);
  EXPECT_EQ(info.svcNum, 0);
  EXPECT_EQ(info.secondsRecorded, 0u);
  EXPECT_STREQ(info.fileName, "");
  // The file stops at 45 × 60 s of stream, cut to whole blocks, however long the clock ran on.
  EXPECT_EQ(sizeOf(media), streamBytes(c.kbit, 45 * 60, c.block));
  const std::string inf = diskFile(media + ".inf");
  // The .inf holds minutes at offset 12 and seconds at 14: 45 and 0.
  EXPECT_EQ(u16At(inf, 12), 45);
  EXPECT_EQ(u16At(inf, 14), 0);
}

// .mpg models grow in 9024-byte blocks, .rec ones in 9028; slowRadio at 192 kbit writes 24,000
// bytes a second, between two and three blocks.
INSTANTIATE_TEST_SUITE_P(Models, RecorderGrowthTest,
                         ::testing::Values(GrowthCase{"rec", 0, 8000, 9028, "Film.rec"},
                                           GrowthCase{"mpg", 1, 8000, 9024, "Film.mpg"},
                                           GrowthCase{"slowRadio", 0, 192, 9028, "Film.rec"}),
                         [](const auto& info) { return std::string(info.param.name); });

// With the plug-in started, advance() delivers idle events; 7500 ticks are 75 s, and the files
// match 75 s without any GetRecInfo call, the header reading 1 min 15 s.
TEST_F(RecorderTest, IdleEventsKeepTheDiskCurrentWithoutAskingForRecInfo) {
  ASSERT_TRUE(startPlugin());
  start(film(), "Film.rec");
  advance(6000 + 1500);  // 75 s of idle events
  const std::string media = std::string(kData) + "Film.rec";
  EXPECT_EQ(sizeOf(media), streamBytes(8000, 75, 9028));
  const std::string inf = diskFile(media + ".inf");
  EXPECT_EQ(u16At(inf, 12), 1);
  EXPECT_EQ(u16At(inf, 14), 15);
}

// The channel as requested and as the header stores it, the thumbnail count and the .inf size that
// follows from them.
struct InfCase {
  const char* name;
  byte svcType;
  const char* channel;
  const char* storedChannel;  // as the header holds it
  int thumbnails;
  std::size_t size;
};

void PrintTo(const InfCase& c, std::ostream* out) {
  *out << c.name;
}

class InfHeaderTest : public RecorderTest, public ::testing::WithParamInterface<InfCase> {};

// Slot 1 records for 61 min 30 s; then each field is read at its fixed offset in the .inf.
TEST_P(InfHeaderTest, FieldsSitAtTheirOffsets) {
  const InfCase& c = GetParam();
  sim::RecordingRequest request = film(1);
  request.svcType = c.svcType;
  request.svcNum = 0x1234;
  request.channelName = c.channel;
  request.thumbnails = c.thumbnails;
  start(request, "Film.rec");
  receiver().tick += (61 * 60 + 30) * 100;
  recInfo(1);

  const std::string media = std::string(kData) + "Film.rec";
  const std::string inf = diskFile(media + ".inf");
  // 10332 bytes without pictures plus 122312 per thumbnail.
  ASSERT_EQ(inf.size(), c.size);
  // Offset 8 holds the same start word as GetRecInfo's startTime: 20:15 on the set day.
  EXPECT_EQ(u32At(inf, 8), static_cast<dword>(mjd_) << 16 | 20 << 8 | 15);
  EXPECT_EQ(u16At(inf, 12), 61);
  EXPECT_EQ(u16At(inf, 14), 30);
  // Byte 29 is the service type and offset 30 the service number, 0x1234 read back in
  // little-endian order.
  EXPECT_EQ(static_cast<byte>(inf[29]), c.svcType);
  EXPECT_EQ(u16At(inf, 30), 0x1234);
  // The channel name starts at 42 and is cut to 31 characters, as the longName case shows.
  EXPECT_EQ(std::string(inf.c_str() + 42), c.storedChannel);
  EXPECT_EQ(u32At(inf, 2124), 0u);
  // The thumbnail count sits at 10320 and the first image at 10332, each further one 122312 bytes
  // on.
  EXPECT_EQ(u16At(inf, 10320), c.thumbnails);
  for (int i = 0; i < c.thumbnails; i++) {
    const std::size_t image = 10332 + static_cast<std::size_t>(i) * 122312;
    EXPECT_EQ(u32At(inf, image) >> 24, 0xFFu) << "image " << i << " first pixel";
    // Each image is checked at its first and its last pixel, of 196 × 156 four-byte pixels, for a
    // top byte of 0xFF.
    EXPECT_EQ(u32At(inf, image + (196 * 156 - 1) * 4) >> 24, 0xFFu) << "image " << i;
  }
  // Created right after the media file, before the ".nav".
  EXPECT_EQ(inodeOfPath(media + ".inf"), inodeOfPath(media) + 1);
  EXPECT_EQ(inodeOfPath(media + ".nav"), inodeOfPath(media) + 2);
  // The inode seen through sys().stat matches the simulator's own inode for the host file.
  EXPECT_EQ(inodeOfPath(media + ".inf"), sim::inodeOf(sim::hostPath(media + ".inf")));
}

INSTANTIATE_TEST_SUITE_P(
    Headers, InfHeaderTest,
    ::testing::Values(InfCase{"tv", 0, "One HD", "One HD", 0, 10332},
                      InfCase{"radio", 1, "Radio Two", "Radio Two", 0, 10332},
                      InfCase{"longName", 0, "A channel name far longer than the field holds",
                              "A channel name far longer than ", 0, 10332},
                      InfCase{"oneThumbnail", 0, "One HD", "One HD", 1, 10332 + 122312},
                      InfCase{"fourThumbnails", 0, "One HD", "One HD", 4, 10332 + 4 * 122312}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecorderTest, StopLeavesTheSlotIdleAndReleasesItsFileObject) {
  ASSERT_TRUE(startPlugin());
  start(film(3), "Film.rec");
  const std::string media = std::string(kData) + "Film.rec";
  // 3 + 3: the media file and its .inf are in use by recording slot 3; the timeshift test on slot
  // 1 reads 3 + 1.
  EXPECT_EQ(HDD_isFileInUse(media.c_str()), 3 + 3);
  EXPECT_EQ(HDD_isFileInUse((media + ".inf").c_str()), 3 + 3);
  TYPE_File* file = nullptr;
  // The slot's TYPE_File points through its inner block to the media file's absolute path.
  ASSERT_EQ(HDD_GetRecSlotFiles(3, &file, nullptr, nullptr), 1);
  ASSERT_NE(file, nullptr);
  EXPECT_STREQ(wordToPtr<const char>(wordToPtr<TYPE_FileInner>(file->inner)->absolutePath),
               media.c_str());

  std::string error;
  EXPECT_FALSE(sim::startRecording(film(3), nullptr, &error));  // busy slot
  // 10 minutes on, the stop leaves 600 s of stream and a header of 10 minutes.
  receiver().tick += 10 * 6000;
  ASSERT_TRUE(sim::stopRecording(3, &error)) << error;
  const TYPE_RecInfo info = recInfo(3);
  EXPECT_EQ(info.recType, 0);
  EXPECT_STREQ(info.fileName, "");
  EXPECT_EQ(HDD_isFileInUse(media.c_str()), 0);
  ASSERT_EQ(HDD_GetRecSlotFiles(3, &file, nullptr, nullptr), 1);
  EXPECT_EQ(file, nullptr);

  // Time passing no longer changes anything.
  const std::int64_t size = sizeOf(media);
  EXPECT_EQ(size, streamBytes(8000, 600, 9028));
  receiver().tick += 6000;
  recInfo(3);
  // A minute after the stop, reading the slot changes neither the size nor the header.
  EXPECT_EQ(sizeOf(media), size);
  EXPECT_EQ(u16At(diskFile(media + ".inf"), 12), 10);
  EXPECT_FALSE(sim::stopRecording(3, &error));
  EXPECT_FALSE(sim::stopRecording(4, &error));  // the receiver has four slots
}

TEST_F(RecorderTest, ATakenNameGetsTheNextIndex) {
  start(film(0), "Film.rec");
  start(film(1), "Film-1.rec");
  // Film.rec is taken by slot 0, so slot 1 gets Film-1.rec, and its .inf follows that name.
  EXPECT_STREQ(recInfo(1).fileName, "Film-1.rec");
  EXPECT_TRUE(exists(std::string(kData) + "Film-1.rec.inf"));
}

TEST_F(RecorderTest, DeleteRemovesMediaInfAndNav) {
  start(film(), "Film.rec");
  const std::string media = std::string(kData) + "Film.rec";
  std::string error;
  EXPECT_FALSE(sim::deleteRecording("Film", &error));  // still recording
  EXPECT_NE(error.find("recorded by slot 0"), std::string::npos) << error;
  EXPECT_TRUE(exists(media));
  receiver().tick += 6000;
  ASSERT_TRUE(sim::stopRecording(0, &error));
  // Film-1.rec shares the Film prefix; its survival shows that delete removes only Film.rec and
  // its .inf and .nav.
  start(film(1), "Film-1.rec");  // a neighbour that must survive

  ASSERT_TRUE(sim::deleteRecording("Film", &error)) << error;
  for (const char* companion : {"", ".inf", ".nav"})
    EXPECT_FALSE(exists(media + companion)) << companion;
  EXPECT_TRUE(exists(std::string(kData) + "Film-1.rec"));
  // Deleting the same name again fails, and a name leading out of the data folder through .. is
  // refused.
  EXPECT_FALSE(sim::deleteRecording("Film", &error));
  EXPECT_FALSE(sim::deleteRecording("../ProgramFiles/Settings/FirmwareTMS", &error));
}

// The new name as given to renameRecording and the media path it must produce.
struct RenameCase {
  const char* name;
  const char* newName;
  const char* newMedia;  // under "/mnt/hd/DataFiles/"
};

void PrintTo(const RenameCase& c, std::ostream* out) {
  *out << c.name;
}

class RenameTest : public RecorderTest, public ::testing::WithParamInterface<RenameCase> {};

TEST_P(RenameTest, MovesAllThreeFilesAndKeepsTheInfInode) {
  const RenameCase& c = GetParam();
  // Writing a file inside Films makes the folder that the intoFolder case moves into.
  ASSERT_TRUE(sim::writeDiskFile("/mnt/hd/DataFiles/Films/.keep", ""));
  start(film(), "Film.rec");
  const std::string media = std::string(kData) + "Film.rec";
  // The .inf's inode is taken before the move; the same inode afterwards shows the file was
  // renamed, not copied.
  const std::uint64_t infInode = inodeOfPath(media + ".inf");
  std::string error;
  EXPECT_FALSE(sim::renameRecording("Film", c.newName, &error));  // still recording
  receiver().tick += 6000;
  ASSERT_TRUE(sim::stopRecording(0, &error));
  const std::int64_t size = sizeOf(media);

  // The old name is given with its extension here while the refused call above had none; both name
  // the same recording.
  ASSERT_TRUE(sim::renameRecording("Film.rec", c.newName, &error)) << error;
  const std::string moved = std::string(kData) + c.newMedia;
  for (const char* companion : {"", ".inf", ".nav"}) {
    EXPECT_FALSE(exists(media + companion)) << companion;
    EXPECT_TRUE(exists(moved + companion)) << companion;
  }
  EXPECT_EQ(inodeOfPath(moved + ".inf"), infInode);
  EXPECT_EQ(sizeOf(moved), size);
}

INSTANTIATE_TEST_SUITE_P(Names, RenameTest,
                         ::testing::Values(RenameCase{"plain", "Movie", "Movie.rec"},
                                           RenameCase{"withExtension", "Movie.rec", "Movie.rec"},
                                           RenameCase{"intoFolder", "Films/Movie",
                                                      "Films/Movie.rec"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A name another recording holds, a folder that does not exist and a path outside the data folder
// are all refused, and Film's three files stay where they were.
TEST_F(RecorderTest, RenameRefusesATakenNameOrAMissingFolder) {
  start(film(0), "Film.rec");
  start(film(1), "Film-1.rec");
  receiver().tick += 6000;
  std::string error;
  ASSERT_TRUE(sim::stopRecording(0, &error));
  ASSERT_TRUE(sim::stopRecording(1, &error));
  EXPECT_FALSE(sim::renameRecording("Film", "Film-1", &error));
  EXPECT_NE(error.find("exists already"), std::string::npos) << error;
  EXPECT_FALSE(sim::renameRecording("Film", "Nowhere/Film", &error));
  EXPECT_FALSE(sim::renameRecording("Film", "../Film", &error));
  for (const char* companion : {"", ".inf", ".nav"})
    EXPECT_TRUE(exists(std::string(kData) + "Film.rec" + companion)) << companion;
}

TEST_F(RecorderTest, TimeshiftSlotKeepsTheBufferWithoutInf) {
  ASSERT_TRUE(startPlugin());
  std::string error;
  // A 4000-kbit buffer on slot 1; a second buffer on slot 2 is refused.
  ASSERT_TRUE(sim::startTimeshift(1, 0, 7, 0, 4000, &error)) << error;
  EXPECT_FALSE(sim::startTimeshift(2, 0, 8, 0, 4000, &error));  // one buffer only
  // 3 min 42 s: 18000 + 4200 ticks, 222 seconds recorded.
  receiver().tick += 3 * 6000 + 4200;
  const TYPE_RecInfo info = recInfo(1);
  EXPECT_EQ(info.recType, sim::kRecTypeTimeshift);
  EXPECT_EQ(info.svcNum, 7);
  EXPECT_EQ(info.secondsRecorded, 222u);
  EXPECT_EQ(info.duration, 3);
  EXPECT_STREQ(info.fileName, "__temprec__.ts");
  const std::string buffer = std::string(kData) + "__temprec__.ts";
  // The buffer grows like a recording: 222 s at 500,000 bytes a second, cut to 9028-byte blocks.
  EXPECT_EQ(sizeOf(buffer), streamBytes(4000, 222, 9028));
  EXPECT_FALSE(exists(buffer + ".inf"));
  EXPECT_EQ(HDD_isFileInUse(buffer.c_str()), 3 + 1);

  // The buffer has no planned end; it runs until it is stopped.
  receiver().tick += 8 * 360000;
  EXPECT_EQ(recInfo(1).recType, sim::kRecTypeTimeshift);
  ASSERT_TRUE(sim::stopRecording(1, &error)) << error;
  EXPECT_EQ(recInfo(1).recType, 0);
  EXPECT_EQ(HDD_isFileInUse(buffer.c_str()), 0);
}

TEST_F(RecorderTest, RecInfoRefusesSlotsTheModelLacks) {
  // A model with two slots: slot 1 answers, slot 2 does not, a null info pointer is refused, and
  // slot 2 cannot start a recording.
  receiver().settings.recSlots = 2;
  TYPE_RecInfo info{};
  EXPECT_EQ(TAP_Hdd_GetRecInfo(1, &info), 1);
  EXPECT_EQ(TAP_Hdd_GetRecInfo(2, &info), 0);
  EXPECT_EQ(TAP_Hdd_GetRecInfo(0, nullptr), 0);
  std::string error;
  EXPECT_FALSE(sim::startRecording(film(2), nullptr, &error));
}

// ---- The scenario steps, through the simulator program ----

const std::string kScenarioOut = std::string(EVLOGUE_TEST_OUT) + "/recorder-scenarios";

// Writes the scenario under its name and runs the simulator program on it, with a separate output
// folder per name.
SimRun runScenario(const std::string& name, const std::string& text) {
  const std::string path = writeScenarioFile(kScenarioOut, name, text);
  return runSimulator("--scenario " + path + " --out " + kScenarioOut + "/" + name);
}

// The whole file as bytes; a file that cannot be opened gives an empty string.
std::string readHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Through the program: a 2-minute radio recording at 1 mbit and a 2000-kbit buffer from 20:00, a
// rename, a second recording deleted, and the files checked on the host disk afterwards.
TEST(RecorderScenario, StepsRecordTimeshiftRenameAndDelete) {
  const SimRun run = runScenario("steps",
                                 "set rec-extension .mpg\n"
                                 "time 2026-12-12 20:00:00\n"
                                 "channel radio \"Radio\" sid=1\n"
                                 "channel tv \"Eins\" sid=2\n"
                                 "channel tv \"Zwei\" sid=3\n"
                                 "record start 0 radio 0 Film duration=2m bitrate=1mbit "
                                 "\"channel=One FM\" tuner=1 thumbnails=1\n"
                                 "timeshift start 1 tv 1 bitrate=2000kbit\n"
                                 "start\n"
                                 "advance 3m\n"
                                 "recording rename Film Kept\n"
                                 "record start 2 tv 0 Gone duration=1m\n"
                                 "advance 1m\n"
                                 "recording delete Gone.mpg\n"
                                 "expect no-file /mnt/hd/DataFiles/Gone.mpg.inf\n"
                                 "record stop 1\n");
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string data = kScenarioOut + "/steps/disk/DataFiles/";
  EXPECT_FALSE(std::filesystem::exists(data + "Film.mpg"));
  // Under .mpg, 1000 kbit for the 120 planned seconds in 9024-byte blocks; the 3 minutes that
  // passed do not add to it.
  EXPECT_EQ(std::filesystem::file_size(data + "Kept.mpg"),
            static_cast<std::uintmax_t>(streamBytes(1000, 120, 9024)));
  const std::string inf = readHostFile(data + "Kept.mpg.inf");
  ASSERT_EQ(inf.size(), 10332u + 122312u);
  // Started at 20:00:00, so the minute byte is 0.
  EXPECT_EQ(u32At(inf, 8), static_cast<dword>(sim::mjdFromDate(2026, 12, 12)) << 16 | 20 << 8);
  EXPECT_EQ(u16At(inf, 12), 2);
  EXPECT_EQ(static_cast<byte>(inf[29]), 1);
  EXPECT_EQ(std::string(inf.c_str() + 42), "One FM");
  EXPECT_EQ(u16At(inf, 10320), 1);
  // The buffer ran through both advance steps, 3 + 1 minutes: 240 s at 2000 kbit.
  EXPECT_EQ(std::filesystem::file_size(data + "__temprec__.ts"),
            static_cast<std::uintmax_t>(streamBytes(2000, 240, 9024)));
  EXPECT_FALSE(std::filesystem::exists(data + "Gone.mpg"));
  EXPECT_FALSE(std::filesystem::exists(data + "Gone.mpg.nav"));
}

TEST(RecorderScenario, BadStepsStopTheRunWithStatus2) {
  const struct {
    const char* line;
    const char* message;
  } cases[] = {
      {"record start 9 tv 0 Film", "no recorder slot 9"},
      {"record start 0 dab 1 Film", "record start SLOT tv|radio SVCNUM NAME"},
      {"record start 0 tv 0 Film duration=90s", "whole minutes"},
      {"record start 0 tv 0 Film bitrate=fast", "bitrate is"},
      {"record start 0 tv 0 Film colour=red", "unknown option 'colour'"},
      {"record start 0 tv 0 Film thumbnails=5", "0 to 4 thumbnails"},
      // A NUL first would leave the folder's path: always taken, never a free name.
      {"record start 0 tv 0 \"\\x00A\"", "holds no NUL byte"},
      {"recording delete \"Film\\x00\"", "holds no NUL byte"},
      {"record stop 0", "records nothing"},
      {"timeshift start 0 tv", "timeshift start SLOT"},
      {"recording delete Nothing", "there is no recording /mnt/hd/DataFiles/Nothing.rec"},
      {"recording rename Nothing", "recording delete NAME or recording rename OLD NEW"},
  };
  int n = 0;
  for (const auto& c : cases) {
    // A distinct name per case gives each run its own scenario file and output folder.
    const std::string name = "bad" + std::to_string(n++);
    const SimRun run =
        runScenario(name, std::string("channel tv \"Eins\" sid=1\n") + c.line + "\n");
    EXPECT_EQ(run.status, 2) << c.line << "\n" << run.output;
    EXPECT_NE(run.output.find(name + ".scn:2: "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << c.line << "\n" << run.output;
  }
}

}  // namespace
