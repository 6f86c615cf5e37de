// File utilities: sizes and inodes, recorder slots and files in use, the
// recording extension, taking names apart, unique names, renaming a
// recording with its companions, repairing names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/tap_api.h"
#include "sim/disk.h"
#include "sim/recorder_slots.h"
#include "sim/setup.h"
#include "sim/tap_table.h"
#include "support/files.h"
#include "support/firmware_dat.h"
#include "support/paths.h"
#include "tests/testlib/receiver_fixture.h"

namespace {

// Tests file helpers on a simulated receiver disk whose receiver paths map to host paths. The
// areas covered are sizes and inodes, existence, paths behind firmware handles, recorder slots and
// the recording extension from the firmware description, splitting names, unique names, renaming a
// recording with its .inf and .nav companions, and repairing names with illegal characters.
// FilesTest starts each test in /ProgramFiles; make creates a file with given content, and exists
// checks the host file directly, so outcomes are seen on disk and not through the code under test.
// Paths appear in both the short /DataFiles form and the full /mnt/hd form, and several helpers
// accept either.
class FilesTest : public ReceiverTest {
 protected:
  // Relative names resolve against /ProgramFiles, so Settings in the existence cases finds
  // /ProgramFiles/Settings.
  void SetUp() override {
    ReceiverTest::SetUp();
    sim::setCurrentDir("/ProgramFiles");
  }

  // A failed write records a fatal failure naming the path; the failure returns only from this
  // helper.
  static void make(const std::string& receiverPath, const std::string& content = "") {
    ASSERT_TRUE(sim::writeDiskFile(receiverPath, content)) << receiverPath;
  }
  static bool exists(const std::string& receiverPath) {
    return std::filesystem::exists(sim::hostPath(receiverPath));
  }
};

// --- Sizes, inodes, existence, handles ---------------------------------------

TEST_F(FilesTest, SizeAndInodeOfAFile) {
  make("/mnt/hd/DataFiles/Film.rec", std::string(1234, 'x'));
  std::uint64_t inode = 0, size = 0;
  // Size and inode are looked up through the short path, while HDD_GetInodeByFileName is given the
  // full one and must agree with the host inode.
  EXPECT_EQ(HDD_GetFileSizeAndInode("/DataFiles/Film.rec", &inode, &size), 1);
  EXPECT_EQ(size, 1234u);
  EXPECT_EQ(inode, sim::inodeOf(sim::hostPath("/mnt/hd/DataFiles/Film.rec")));
  EXPECT_NE(inode, 0u);
  EXPECT_EQ(HDD_GetInodeByFileName("/mnt/hd/DataFiles/Film.rec"), inode);
  // Both out pointers may be null; the call still reports that the file exists.
  EXPECT_EQ(HDD_GetFileSizeAndInode("/DataFiles/Film.rec", nullptr, nullptr), 1);
}

TEST_F(FilesTest, MissingFileHasInodeZero) {
  // The out values start at 99, which shows that a failed lookup leaves them untouched.
  std::uint64_t inode = 99, size = 99;
  EXPECT_EQ(HDD_GetInodeByFileName("/DataFiles/Missing.rec"), 0u);
  EXPECT_EQ(HDD_GetFileSizeAndInode("/DataFiles/Missing.rec", &inode, &size), 0);
  EXPECT_EQ(inode, 99u);
  EXPECT_EQ(HDD_GetFileSizeAndInode("", &inode, &size), 0);
  EXPECT_EQ(HDD_GetInodeByFileName(nullptr), 0u);
  // A folder has no Linux file form.
  EXPECT_EQ(HDD_GetInodeByFileName("/DataFiles"), 0u);
}

// HDD_Exist accepts short and full paths, folders with or without a trailing slash, and names
// relative to the current directory; a path outside the disk or an empty path gives 0.
TEST_F(FilesTest, ExistForFilesAndFolders) {
  make("/mnt/hd/DataFiles/Film.rec");
  const struct {
    const char* path;
    int exists;
  } cases[] = {
      {"/DataFiles/Film.rec", 1},
      {"/mnt/hd/DataFiles/Film.rec", 1},
      {"/DataFiles", 1},
      {"/mnt/hd/DataFiles/", 1},
      {"Settings", 1},
      {"/DataFiles/No.rec", 0},
      {"/mnt/usb/Film.rec", 0},
      {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(HDD_Exist(c.path), c.exists) << c.path;
}

TEST_F(FilesTest, AbsolutePathBehindAFirmwareHandle) {
  make("/mnt/hd/DataFiles/Film.rec");
  sim::setCurrentDir("/DataFiles");
  // TAP_Hdd_Fopen opens relative to the current directory, yet the handle yields the full /mnt/hd
  // path.
  TYPE_File* file = TAP_Hdd_Fopen("Film.rec");
  ASSERT_NE(file, nullptr);
  char path[kPathSize];
  EXPECT_EQ(HDD_GetAbsolutePathByTypeFile(file, path), 1);
  EXPECT_STREQ(path, "/mnt/hd/DataFiles/Film.rec");
  TAP_Hdd_Fclose(file);

  // A null handle, or an empty handle with nothing behind it, returns 0 and clears the output to
  // an empty string, so stale contents never pass for a path.
  std::strcpy(path, "stale");
  EXPECT_EQ(HDD_GetAbsolutePathByTypeFile(nullptr, path), 0);
  EXPECT_STREQ(path, "");
  TYPE_File noInner{};
  std::strcpy(path, "stale");
  EXPECT_EQ(HDD_GetAbsolutePathByTypeFile(&noInner, path), 0);
  EXPECT_STREQ(path, "");
}

// --- Recorder slots, the recording extension, files in use -------------------

class RecSlotTest : public FilesTest {
 protected:
  // Sets the slot count in the simulated settings and rewrites the firmware description, which is
  // where the helpers read it.
  void start(dword recSlots) {
    receiver().settings.recSlots = recSlots;
    sim::writeFirmwareDat();
  }
};

// 0 in the description counts as 2 slots, 1000 is capped at kMaxRecSlots, and a missing
// FirmwareTMS.dat also gives 2. Each case starts with resetPlugin, so the count comes from the
// description just written.
TEST_F(RecSlotTest, NumberOfSlotsFromTheFirmwareDescription) {
  const struct {
    dword inFile;
    int expected;
  } cases[] = {{4, 4}, {1, 1}, {0, 2}, {1000, kMaxRecSlots}};
  for (const auto& c : cases) {
    resetPlugin();
    start(c.inFile);
    EXPECT_EQ(HDD_NumberOfRECSlots(), c.expected) << c.inFile;
  }
  resetPlugin();
  std::filesystem::remove(sim::hostPath("/mnt/hd/ProgramFiles/Settings/FirmwareTMS.dat"));
  EXPECT_EQ(HDD_NumberOfRECSlots(), 2);
}

// A description image of `records` whole records (and `extra` bytes more)
// whose header counts `count`.
std::vector<byte> firmwareImage(dword records, dword count, std::size_t extra = 0) {
  // For example, firmwareImage(2, 3, 347) holds the header, two whole records and 347 bytes more,
  // while its header claims three records.
  std::vector<byte> image(kFirmwareDatHeaderSize + records * kFirmwareDatRecordSize + extra, 0);
  const dword words[] = {kFirmwareDatMagic, 0, 0, count};
  for (int w = 0; w < 4; w++)
    for (int b = 0; b < 4; b++) image[w * 4 + b] = static_cast<byte>(words[w] >> (8 * b));
  return image;
}

// FirmwareDatRecords rejects an image that is shorter than the header, has the wrong magic or has
// a nonzero third header word. Otherwise it hands back as many whole records as both the header
// count and the image size allow, so counted records that are not present and a partial trailing
// record are both left out.
TEST(FirmwareDatRecords, OnlyWholeRecordsInsideTheImage) {
  std::vector<byte> wrongMagic = firmwareImage(1, 1);
  wrongMagic[0] ^= 1;
  std::vector<byte> wordEightSet = firmwareImage(1, 1);
  wordEightSet[8] = 1;
  std::vector<byte> shortImage = firmwareImage(0, 0);
  shortImage.pop_back();
  const struct {
    const char* what;
    std::vector<byte> image;
    int ok;
    dword records;  // between first and end
  } cases[] = {
      {"as counted", firmwareImage(3, 3), 1, 3},
      {"fewer counted", firmwareImage(3, 2), 1, 2},
      {"more counted than present", firmwareImage(2, 9), 1, 2},
      {"a part record behind", firmwareImage(2, 3, 347), 1, 2},
      {"header only", firmwareImage(0, 5), 1, 0},
      {"shorter than the header", shortImage, 0, 0},
      {"wrong magic", wrongMagic, 0, 0},
      {"third word set", wordEightSet, 0, 0},
  };
  for (const auto& c : cases) {
    const byte* first = nullptr;
    const byte* end = nullptr;
    ASSERT_EQ(FirmwareDatRecords(c.image.data(), static_cast<dword>(c.image.size()), &first, &end),
              c.ok)
        << c.what;
    if (c.ok) {
      // first always points just past the header, and end - first is always a whole number of
      // records.
      EXPECT_EQ(first, c.image.data() + kFirmwareDatHeaderSize) << c.what;
      EXPECT_EQ(end - first, static_cast<std::ptrdiff_t>(c.records) * kFirmwareDatRecordSize)
          << c.what;
    }
  }
}

// Extension code 1 gives .mpg; 0, the unknown 7 and a missing description all give .rec.
TEST_F(RecSlotTest, RecordingExtensionFromTheFirmwareDescription) {
  const struct {
    byte inFile;
    const char* expected;
  } cases[] = {{0, ".rec"}, {1, ".mpg"}, {7, ".rec"}};
  for (const auto& c : cases) {
    resetPlugin();
    receiver().settings.recExtension = c.inFile;
    start(4);
    EXPECT_STREQ(GetRecExtension(), c.expected) << int{c.inFile};
  }
  resetPlugin();
  std::filesystem::remove(sim::hostPath("/mnt/hd/ProgramFiles/Settings/FirmwareTMS.dat"));
  EXPECT_STREQ(GetRecExtension(), ".rec");
}

TEST_F(RecSlotTest, SlotFilesFromTheFirmwareTable) {
  start(4);
  ASSERT_TRUE(sim::setRecSlotFile(2, "/mnt/hd/DataFiles/Film.rec"));
  TYPE_File* first = nullptr;
  // second starts non-null, which shows that the call writes null to it when the slot has a single
  // file; the fourth output is not asked for.
  TYPE_File* second = reinterpret_cast<TYPE_File*>(&first);  // must be overwritten
  EXPECT_EQ(HDD_GetRecSlotFiles(2, &first, &second, nullptr), 1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(second, nullptr);
  char path[kPathSize];
  EXPECT_EQ(HDD_GetAbsolutePathByTypeFile(first, path), 1);
  EXPECT_STREQ(path, "/mnt/hd/DataFiles/Film.rec");
  // Only the low 8 bits of the slot number count.
  TYPE_File* again = nullptr;
  EXPECT_EQ(HDD_GetRecSlotFiles(0x102, &again, nullptr, nullptr), 1);
  EXPECT_EQ(again, first);
  // A slot the receiver does not have.
  EXPECT_EQ(HDD_GetRecSlotFiles(4, &first, nullptr, nullptr), 0);
  EXPECT_EQ(first, nullptr);
}

// HDD_isFileInUse returns a nonzero code for a file that a slot is recording, 5 for slot 2 here
// and 4 for slot 1 in the next test, and 0 otherwise. The recording's companion counts, relative
// names resolve against the current directory, and clearing the slot frees the file again.
TEST_F(RecSlotTest, FileInUseByARecorderSlot) {
  start(4);
  make("/mnt/hd/DataFiles/Film.rec");
  make("/mnt/hd/DataFiles/Film.rec.inf");
  make("/mnt/hd/DataFiles/Other.rec");
  EXPECT_EQ(HDD_isFileInUse("/DataFiles/Film.rec"), 0);
  ASSERT_TRUE(sim::setRecSlotFile(2, "/mnt/hd/DataFiles/Film.rec"));
  const struct {
    const char* path;
    int inUse;
  } cases[] = {
      {"/DataFiles/Film.rec", 5},     {"/mnt/hd/DataFiles/Film.rec", 5},
      {"/DataFiles/Film.rec.inf", 5},  // the companion counts as the recording
      {"/DataFiles/Other.rec", 0},    {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(HDD_isFileInUse(c.path), c.inUse) << c.path;
  sim::setCurrentDir("/DataFiles");
  EXPECT_EQ(HDD_isFileInUse("Film.rec"), 5);
  sim::clearRecSlotFile(2);
  EXPECT_EQ(HDD_isFileInUse("/DataFiles/Film.rec"), 0);
}

// Only the slots the description declares are asked: with 2 slots, a file set on slot 3 is not
// seen, while slot 1 reports it.
TEST_F(RecSlotTest, SlotsBeyondTheModelAreNotAsked) {
  start(2);
  make("/mnt/hd/DataFiles/Film.rec");
  ASSERT_TRUE(sim::setRecSlotFile(3, "/mnt/hd/DataFiles/Film.rec"));
  EXPECT_EQ(HDD_isFileInUse("/DataFiles/Film.rec"), 0);
  ASSERT_TRUE(sim::setRecSlotFile(1, "/mnt/hd/DataFiles/Film.rec"));
  EXPECT_EQ(HDD_isFileInUse("/DataFiles/Film.rec"), 4);
}

// A 700-character path from the slot table is cut to kPathSize - 1 characters plus the terminator;
// the byte at index kPathSize keeps its # fill, which shows nothing is written beyond kPathSize
// bytes.
TEST_F(RecSlotTest, LongFirmwarePathIsCut) {
  start(4);
  const std::string longPath = "/mnt/hd/DataFiles/" + std::string(700, 'f') + ".rec";
  ASSERT_TRUE(sim::setRecSlotFile(0, longPath));
  TYPE_File* file = nullptr;
  ASSERT_EQ(HDD_GetRecSlotFiles(0, &file, nullptr, nullptr), 1);
  char path[kPathSize + 8];
  std::memset(path, '#', sizeof path);
  EXPECT_EQ(HDD_GetAbsolutePathByTypeFile(file, path), 1);
  EXPECT_EQ(std::string(path), longPath.substr(0, kPathSize - 1));
  EXPECT_EQ(path[kPathSize], '#');
}

// --- Taking names apart -------------------------------------------------------

struct SplitCase {
  const char* name;
  const char* directory;
  const char* base;
  const char* extension;
  // The index is a single digit from 1 to 9 after a final dash in a base of at least two
  // characters, and 0 otherwise. isRec is set for .rec and .mpg names and their companions, and
  // isDeleted for a trailing .del.
  int index;
  int isRec;
  int isDeleted;
};

// For recordings, the .inf and .nav companion suffixes and the .del marker are stripped, so
// extension is the recording's own: A-4.rec.inf.del gives base A, extension .rec, index 4 and
// deleted 1. The directory keeps its trailing slash and is empty when there is no slash.
const SplitCase kSplits[] = {
    {"/DataFiles/Film-3.rec", "/DataFiles/", "Film", ".rec", 3, 1, 0},
    {"Film-0.rec", "", "Film-0", ".rec", 0, 1, 0},    // only 1 to 9 are indexes
    {"Film-12.rec", "", "Film-12", ".rec", 0, 1, 0},  // only one digit
    {"/mnt/hd/DataFiles/News.mpg", "/mnt/hd/DataFiles/", "News", ".mpg", 0, 1, 0},
    {"/DataFiles/A.rec.del", "/DataFiles/", "A", ".rec", 0, 1, 1},
    {"A-2.mpg.inf", "", "A", ".mpg", 2, 1, 0},
    {"A.rec.nav.del", "", "A", ".rec", 0, 1, 1},
    {"A-4.rec.inf.del", "", "A", ".rec", 4, 1, 1},
    {"notes.txt.inf", "", "notes.txt", ".inf", 0, 0, 0},  // not a recording's companion
    {"Settings/Evlogue.ini", "Settings/", "Evlogue", ".ini", 0, 0, 0},
    {"README", "", "README", "", 0, 0, 0},
    {"-5.rec", "", "-5", ".rec", 0, 1, 0},  // too short for an index
    {"a-5.rec", "", "a", ".rec", 5, 1, 0},
    {"/DataFiles/", "/DataFiles/", "", "", 0, 0, 0},
    {"my.film.rec", "", "my.film", ".rec", 0, 1, 0},
};

TEST(FileNameSplit, Table) {
  for (const SplitCase& c : kSplits) {
    SCOPED_TRACE(c.name);
    // Every output starts at ? or -1, so a field the call never writes shows up as a mismatch.
    char directory[kPathSize] = "?", base[kPathSize] = "?", extension[kPathSize] = "?";
    int index = -1, isRec = -1, isDeleted = -1;
    SeparateFileNameComponents(c.name, directory, base, extension, &index, &isRec, &isDeleted);
    EXPECT_STREQ(directory, c.directory);
    EXPECT_STREQ(base, c.base);
    EXPECT_STREQ(extension, c.extension);
    EXPECT_EQ(index, c.index);
    EXPECT_EQ(isRec, c.isRec);
    EXPECT_EQ(isDeleted, c.isDeleted);
  }
}

// Every output except base may be null, and base decides whether anything is written at all.
TEST(FileNameSplit, OptionalOutputs) {
  char base[kPathSize] = "?";
  // Without the deleted flag asked for, ".del" stays and is the extension.
  SeparateFileNameComponents("A.rec.del", nullptr, base, nullptr, nullptr, nullptr, nullptr);
  EXPECT_STREQ(base, "A.rec");
  // No base buffer, or no name: nothing is written.
  char directory[kPathSize] = "?";
  SeparateFileNameComponents("/x/A.rec", directory, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_STREQ(directory, "?");
  std::strcpy(base, "?");
  SeparateFileNameComponents("", nullptr, base, nullptr, nullptr, nullptr, nullptr);
  EXPECT_STREQ(base, "?");
}

// Only a lower-case .rec or .mpg ending counts as a recording name; a companion, upper case, an
// empty name and null all give 0.
TEST(FileNameSplit, RecordingNames) {
  EXPECT_EQ(HDD_isRecFileName("Film.rec"), 1);
  EXPECT_EQ(HDD_isRecFileName("/DataFiles/Film.mpg"), 1);
  EXPECT_EQ(HDD_isRecFileName("Film.rec.inf"), 0);
  EXPECT_EQ(HDD_isRecFileName("Film.REC"), 0);
  EXPECT_EQ(HDD_isRecFileName(""), 0);
  EXPECT_EQ(HDD_isRecFileName(nullptr), 0);
}

// --- Unique names ---------------------------------------------------------------

TEST_F(FilesTest, UniqueNames) {
  make("/mnt/hd/DataFiles/Film.rec");
  make("/mnt/hd/DataFiles/Film-2.rec");
  make("/mnt/hd/DataFiles/Gone.rec.del");
  make("/mnt/hd/DataFiles/Show.rec");
  make("/mnt/hd/DataFiles/Film.rec.inf");
  make("/mnt/hd/DataFiles/Gone.rec.nav.del");
  const struct {
    const char* path;
    const char* unique;
  } cases[] = {
      {"/DataFiles/Film.rec", "/DataFiles/Film-3.rec"},
      {"/mnt/hd/DataFiles/Film.rec", "/mnt/hd/DataFiles/Film-3.rec"},
      {"/DataFiles/New.rec", "/DataFiles/New.rec"},
      {"/DataFiles/New-4.rec", "/DataFiles/New.rec"},      // the first try has no index
      {"/DataFiles/Show-4.rec", "/DataFiles/Show-4.rec"},  // counting starts at the index
      {"/DataFiles/Gone.rec.del", "/DataFiles/Gone-2.rec.del"},
      // A companion keeps its suffix, behind the index.
      {"/DataFiles/Film.rec.inf", "/DataFiles/Film-2.rec.inf"},
      {"/DataFiles/Film.mpg.nav", "/DataFiles/Film.mpg.nav"},
      {"/DataFiles/Gone.rec.nav.del", "/DataFiles/Gone-2.rec.nav.del"},
  };
  // A candidate keeps any companion and .del suffixes and is checked as a whole name, so
  // Film-2.rec.inf is free even though Film-2.rec exists. The bare name is tried first, then
  // indexes counting up from 2, or from the given index when there is one: Show.rec is taken, so
  // Show-4.rec stays.
  for (const auto& c : cases) {
    char path[kPathSize];
    std::strcpy(path, c.path);
    EXPECT_EQ(MakeUniqueFileName(path), 1) << c.path;
    EXPECT_STREQ(path, c.unique) << c.path;
  }
}

// A name at the length limit loses characters of its base, never its index
// or extension, so every try is a new name.
TEST_F(FilesTest, UniqueNameAtTheLengthLimit) {
  const std::string folder =
      "/DataFiles/" + std::string(200, 'a') + "/" + std::string(200, 'b') + "/";
  const std::string full = "/mnt/hd" + folder;
  // The base length makes the whole path exactly kPathSize - 1 characters: the folder path, the
  // base and the four characters of .rec.
  const std::string base(kPathSize - 1 - full.size() - 4, 'c');
  make(full + base + ".rec");
  // Adding -2 costs two characters, so the first indexed try cuts two from the base; that name is
  // taken here, and the -3 try must cut the same two.
  make(full + base.substr(0, base.size() - 2) + "-2.rec");
  char path[kPathSize];
  std::snprintf(path, sizeof path, "%s%s.rec", full.c_str(), base.c_str());
  ASSERT_EQ(std::strlen(path), kPathSize - 1);
  EXPECT_EQ(MakeUniqueFileName(path), 1);
  EXPECT_EQ(std::string(path), full + base.substr(0, base.size() - 2) + "-3.rec");
  EXPECT_EQ(std::strlen(path), kPathSize - 1);
}

// --- Renaming -------------------------------------------------------------------

struct RenameCase {
  const char* name;
  std::vector<std::string> before;  // files in /DataFiles
  const char* from;
  const char* to;
  std::vector<std::string> after;
};

void PrintTo(const RenameCase& c, std::ostream* out) {
  *out << c.name;
}

class HddRenameTest : public FilesTest, public ::testing::WithParamInterface<RenameCase> {};

// Each file's content is its own name, and the listing is sorted before comparison, so every after
// list is given in sorted order.
TEST_P(HddRenameTest, MovesTheRecordingWithItsCompanions) {
  const RenameCase& c = GetParam();
  for (const std::string& file : c.before) make("/mnt/hd/DataFiles/" + file, file);
  // HDD_Rename returns 1 in every case, including those where a companion stays behind.
  EXPECT_EQ(HDD_Rename(c.from, c.to), 1);
  std::vector<std::string> after;
  for (const auto& entry : std::filesystem::directory_iterator(sim::hostPath("/mnt/hd/DataFiles")))
    after.push_back(entry.path().filename().string());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, c.after);
}

// A taken target is made unique first: A-3.mpg moved onto the existing B.mpg becomes B-2.mpg, and
// its .inf follows. A target shaped like a companion is made unique as a whole name (B-2.rec.inf),
// while the real companion A.rec.inf stays. A file that is not a recording moves alone and leaves
// notes.txt.inf behind.
INSTANTIATE_TEST_SUITE_P(Cases, HddRenameTest,
                         ::testing::Values(RenameCase{"recording",
                                                      {"A.rec", "A.rec.inf", "A.rec.nav"},
                                                      "/DataFiles/A.rec",
                                                      "/DataFiles/B.rec",
                                                      {"B.rec", "B.rec.inf", "B.rec.nav"}},
                                           RenameCase{
                                               "deleted_recording",
                                               {"A.rec.del", "A.rec.inf.del", "A.rec.nav.del"},
                                               "/DataFiles/A.rec.del",
                                               "/mnt/hd/DataFiles/B.rec.del",
                                               {"B.rec.del", "B.rec.inf.del", "B.rec.nav.del"}},
                                           RenameCase{"indexed_onto_existing",
                                                      {"A-3.mpg", "A-3.mpg.inf", "B.mpg"},
                                                      "/DataFiles/A-3.mpg",
                                                      "/DataFiles/B.mpg",
                                                      {"B-2.mpg", "B-2.mpg.inf", "B.mpg"}},
                                           // Companion names that are taken keep their
                                           // files: the companion stays behind.
                                           RenameCase{"onto_a_left_companion",
                                                      {"A.rec", "A.rec.inf", "B.rec.inf"},
                                                      "/DataFiles/A.rec",
                                                      "/DataFiles/B.rec",
                                                      {"A.rec.inf", "B.rec", "B.rec.inf"}},
                                           RenameCase{"onto_a_companion_name",
                                                      {"A.rec", "A.rec.inf", "B.rec.inf"},
                                                      "/DataFiles/A.rec",
                                                      "/DataFiles/B.rec.inf",
                                                      {"A.rec.inf", "B-2.rec.inf", "B.rec.inf"}},
                                           RenameCase{"not_a_recording",
                                                      {"notes.txt", "notes.txt.inf"},
                                                      "/mnt/hd/DataFiles/notes.txt",
                                                      "/mnt/hd/DataFiles/other.txt",
                                                      {"notes.txt.inf", "other.txt"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A recording whose name fills a path buffer has no companion name that fits;
// a cut name would be another file's, which must stay where it is.
TEST_F(FilesTest, RenameAtTheLengthLimitLeavesOtherFilesAlone) {
  const std::string full =
      "/mnt/hd/DataFiles/" + std::string(200, 'a') + "/" + std::string(200, 'b') + "/";
  const std::string base(kPathSize - 1 - full.size() - 4, 'c');
  // This is the name a companion would get if the over-long recording name were cut to fit: the
  // base less four characters plus .rec.inf, exactly kPathSize - 1 long.
  const std::string other = full + base.substr(0, base.size() - 4) + ".rec.inf";
  make(full + base + ".rec");
  make(other);
  ASSERT_EQ(other.size(), kPathSize - 1);
  // The recording itself moves and the call succeeds, but no companion name of the original fits,
  // so no B.rec.inf appears and other is left untouched.
  EXPECT_EQ(HDD_Rename((full + base + ".rec").c_str(), (full + "B.rec").c_str()), 1);
  EXPECT_TRUE(exists(full + "B.rec"));
  EXPECT_TRUE(exists(other));
  EXPECT_FALSE(exists(full + "B.rec.inf"));
}

// Each of these returns 0 and leaves A.rec in place: a missing source, empty or null names, and a
// target outside the disk.
TEST_F(FilesTest, RenameFailures) {
  make("/mnt/hd/DataFiles/A.rec");
  EXPECT_EQ(HDD_Rename("/DataFiles/Missing.rec", "/DataFiles/B.rec"), 0);
  EXPECT_EQ(HDD_Rename("", "/DataFiles/B.rec"), 0);
  EXPECT_EQ(HDD_Rename("/DataFiles/A.rec", ""), 0);
  EXPECT_EQ(HDD_Rename(nullptr, "/DataFiles/B.rec"), 0);
  EXPECT_EQ(HDD_Rename("/DataFiles/A.rec", "/mnt/usb/B.rec"), 0);  // no such place
  EXPECT_TRUE(exists("/mnt/hd/DataFiles/A.rec"));
}

// --- Repairing names --------------------------------------------------------------

TEST_F(FilesTest, FixInvalidFileNameRenamesWithCompanions) {
  make("/mnt/hd/DataFiles/Bad\x01Name.rec");
  make("/mnt/hd/DataFiles/Bad\x01Name.rec.inf");
  make("/mnt/hd/DataFiles/BadName.rec");  // the fixed name is taken
  char path[kPathSize] = "/DataFiles/Bad\x01Name.rec";
  // The illegal character is dropped, the name is made unique because BadName.rec exists, the
  // recording moves with its .inf, and the new path is written back into the buffer.
  EXPECT_EQ(FixInvalidFileName(path), 1);
  EXPECT_STREQ(path, "/DataFiles/BadName-2.rec");
  EXPECT_TRUE(exists("/mnt/hd/DataFiles/BadName-2.rec"));
  EXPECT_TRUE(exists("/mnt/hd/DataFiles/BadName-2.rec.inf"));
  EXPECT_FALSE(exists("/mnt/hd/DataFiles/Bad\x01Name.rec"));
}

TEST_F(FilesTest, FixInvalidFileNameLeavesWhatItCannotOrNeedNotFix) {
  receiver().settings.recSlots = 4;
  sim::writeFirmwareDat();
  make("/mnt/hd/DataFiles/Good.rec");
  make("/mnt/hd/DataFiles/Busy\x02.rec");
  make("/mnt/hd/DataFiles/\x01\x02");
  ASSERT_TRUE(sim::setRecSlotFile(0, "/mnt/hd/DataFiles/Busy\x02.rec"));
  const struct {
    const char* path;
    int result;
  } cases[] = {
      {"/DataFiles/Good.rec", 1},      // valid already
      {"/DataFiles/Busy\x02.rec", 0},  // being recorded
      {"/DataFiles/Missing\x01.rec", 0},
      {"/DataFiles/\x01\x02", 0},  // nothing legal is left to name it by
      {"", 0},
  };
  // A valid name returns 1, while a file being recorded, a missing file, a name with no legal
  // character left and an empty path return 0; in every case the buffer keeps its original
  // contents.
  for (const auto& c : cases) {
    char path[kPathSize];
    std::strcpy(path, c.path);
    EXPECT_EQ(FixInvalidFileName(path), c.result) << c.path;
    EXPECT_STREQ(path, c.path);
  }
  // Neither the recording in use nor the file with no legal name was moved.
  EXPECT_TRUE(exists("/mnt/hd/DataFiles/Busy\x02.rec"));
  EXPECT_TRUE(exists("/mnt/hd/DataFiles/\x01\x02"));
}

}  // namespace
