// Path types and their conversions, the directory stack and the change of
// directory with the firmware's own success value.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "sim/disk.h"
#include "sim/tap_table.h"
#include "support/dirstack.h"
#include "support/paths.h"
#include "tests/testlib/receiver_fixture.h"

namespace {

class PathTest : public ReceiverTest {
 protected:
  // x.ini under /mnt/hd makes /ProgramFiles/Settings exist as a folder and x.ini as a file; the
  // type and conversion cases depend on both and on the current directory /ProgramFiles.
  void SetUp() override {
    ReceiverTest::SetUp();
    ASSERT_TRUE(sim::writeDiskFile("/mnt/hd/ProgramFiles/Settings/x.ini", "[x]\n"));
    sim::setCurrentDir("/ProgramFiles");
  }

  static std::string convert(const char* source, int wanted) {
    char out[kPathSize];
    // The '#' fill shows whether the conversion writes a terminated string; an expected "" means
    // only the NUL was written.
    std::memset(out, '#', sizeof out);
    ConvertPathType(source, out, wanted);
    return out;
  }
};

struct ConversionCase {
  const char* source;
  int type;           // GetPathType(source)
  const char* to[5];  // ConvertPathType(source, ..., 0..4)
};

// The current directory is /ProgramFiles; /DataFiles and
// /ProgramFiles/Settings/x.ini exist, nothing else named here does.
const ConversionCase kConversions[] = {
    {"Film.rec",
     PATH_NAME,
     {"Film.rec", "/ProgramFiles/", "/mnt/hd/ProgramFiles/", "/ProgramFiles/Film.rec",
      "/mnt/hd/ProgramFiles/Film.rec"}},
    // A directory without its "/" gains one when converted to its own type.
    {"/DataFiles", PATH_FW_DIR, {"", "/DataFiles/", "/mnt/hd/DataFiles/", "", ""}},
    {"Settings/", PATH_FW_DIR, {"", "Settings/", "/mnt/hd/ProgramFiles/Settings/", "", ""}},
    {"/", PATH_FW_DIR, {"", "/", "/mnt/hd/", "", ""}},
    {"/mnt/hd/DataFiles", PATH_LINUX_DIR, {"", "/DataFiles/", "/mnt/hd/DataFiles/", "", ""}},
    {"/mnt/hd", PATH_LINUX_DIR, {"", "/", "/mnt/hd/", "", ""}},
    {"/ProgramFiles/Settings/x.ini",
     PATH_FW_FILE,
     {"x.ini", "/ProgramFiles/Settings/", "/mnt/hd/ProgramFiles/Settings/",
      "/ProgramFiles/Settings/x.ini", "/mnt/hd/ProgramFiles/Settings/x.ini"}},
    {"Settings/x.ini",
     PATH_FW_FILE,
     {"x.ini", "Settings/", "/mnt/hd/ProgramFiles/Settings/", "Settings/x.ini",
      "/mnt/hd/ProgramFiles/Settings/x.ini"}},
    {"/mnt/hd/ProgramFiles/Settings/x.ini",
     PATH_LINUX_FILE,
     {"x.ini", "/ProgramFiles/Settings/", "/mnt/hd/ProgramFiles/Settings/",
      "/ProgramFiles/Settings/x.ini", "/mnt/hd/ProgramFiles/Settings/x.ini"}},
    // Other mount points have no firmware form, also when their name starts
    // like the disk's.
    {"/mnt/usb/Film.rec", PATH_LINUX_FILE, {"Film.rec", "", "/mnt/usb/", "", "/mnt/usb/Film.rec"}},
    {"/mnt/hdd/Film.rec", PATH_LINUX_FILE, {"Film.rec", "", "/mnt/hdd/", "", "/mnt/hdd/Film.rec"}},
    {"/mnt/usb/Films/", PATH_LINUX_DIR, {"", "", "/mnt/usb/Films/", "", ""}},
    {"/mnt/hdd/Films/", PATH_LINUX_DIR, {"", "", "/mnt/hdd/Films/", "", ""}},
};

// A directory source has no name or file form, so those columns are empty. A relative source keeps
// its relative firmware forms and is resolved against the current directory only in the Linux
// forms. /mnt/hd itself maps to "/", while /mnt/hdd and /mnt/usb have empty firmware forms.
TEST_F(PathTest, ConversionTable) {
  for (const ConversionCase& c : kConversions) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(GetPathType(c.source), c.type);
    // The loop relies on PATH_NAME to PATH_LINUX_FILE being 0 to 4, the indexes of the to column.
    for (int wanted = PATH_NAME; wanted <= PATH_LINUX_FILE; wanted++)
      EXPECT_EQ(convert(c.source, wanted), c.to[wanted]) << "to type " << wanted;
  }
}

// Only a whole ".." component climbs; dots inside or around a name, "." and "..." do not, and
// repeated slashes as in "//..//" still mark off a ".." part. nullptr and "" do not climb.
TEST(PathClimbs, OnlyADotDotPartClimbs) {
  const struct {
    const char* path;
    bool climbs;
  } cases[] = {
      {"..", true},         {"../x", true},           {"/DataFiles/..", true},
      {"/a/../b", true},    {"a/..", true},           {"/mnt/hd/DataFiles", false},
      {"Film..rec", false}, {"..Film", false},        {"Film..", false},
      {".", false},         {"/./DataFiles/", false}, {"...", false},
      {"", false},          {nullptr, false},         {"//..//", true},
  };
  for (const auto& c : cases) EXPECT_EQ(pathClimbs(c.path), c.climbs) << (c.path ? c.path : "null");
}

TEST_F(PathTest, TypesOfSpecialForms) {
  // Null and empty text count as a bare name.
  EXPECT_EQ(GetPathType(nullptr), PATH_NAME);
  EXPECT_EQ(GetPathType(""), PATH_NAME);
  EXPECT_EQ(GetPathType("./Film.rec"), PATH_FW_DIR);
  // A bare name of an existing folder in the current directory is a folder.
  EXPECT_EQ(GetPathType("Settings"), PATH_FW_DIR);
  // A name that does not exist is judged by its form alone.
  EXPECT_EQ(GetPathType("/Missing/"), PATH_FW_DIR);
  // The missing folder under /mnt/hd is typed by its form alone: the prefix makes it Linux and the
  // trailing slash a directory.
  EXPECT_EQ(GetPathType("/mnt/hd/Missing/"), PATH_LINUX_DIR);
}

TEST_F(PathTest, ConversionFollowsTheCurrentDirectory) {
  // Relative names are resolved against the directory current at the call, not the one set in
  // SetUp.
  sim::setCurrentDir("/DataFiles");
  EXPECT_EQ(convert("Film.rec", PATH_LINUX_FILE), "/mnt/hd/DataFiles/Film.rec");
  sim::setCurrentDir("/");
  // At the root the name is joined without a doubled slash.
  EXPECT_EQ(convert("Film.rec", PATH_FW_FILE), "/Film.rec");
  // DataFiles exists in the root, so the bare name is typed as a folder, as Settings is under
  // /ProgramFiles.
  EXPECT_EQ(GetPathType("DataFiles"), PATH_FW_DIR);
}

TEST_F(PathTest, LongPathIsCutNeverOverrun) {
  // The name alone is twice kPathSize, so every output form overflows.
  const std::string name(2 * kPathSize, 'a');
  const std::string source = "/mnt/hd/DataFiles/" + name;
  for (int wanted = PATH_NAME; wanted <= PATH_LINUX_FILE; wanted++) {
    char out[kPathSize + 16];
    // Sixteen spare '#' bytes: every form must end before kPathSize and leave out[kPathSize]
    // untouched.
    std::memset(out, '#', sizeof out);
    ConvertPathType(source.c_str(), out, wanted);
    EXPECT_LT(std::strlen(out), kPathSize) << "to type " << wanted;
    EXPECT_EQ(out[kPathSize], '#') << "to type " << wanted;
  }
  // The cut keeps the first kPathSize - 1 characters; a relative name is first expanded with
  // /mnt/hd/ProgramFiles/ and then cut.
  EXPECT_EQ(convert(source.c_str(), PATH_LINUX_FILE), source.substr(0, kPathSize - 1));
  EXPECT_EQ(convert(name.c_str(), PATH_LINUX_FILE),
            ("/mnt/hd/ProgramFiles/" + name).substr(0, kPathSize - 1));
}

TEST_F(PathTest, ConversionOntoItsOwnSource) {
  char path[kPathSize] = "/mnt/hd/ProgramFiles/Settings/x.ini";
  // Source and output are the same buffer; the directory form must still come out, Linux prefix
  // and file name removed.
  ConvertPathType(path, path, PATH_FW_DIR);
  EXPECT_STREQ(path, "/ProgramFiles/Settings/");
}

// --- The directory stack ----------------------------------------------------

class DirStackTest : public PathTest {};

TEST_F(DirStackTest, SixteenEntriesThenRefusesAndPopsInReverse) {
  for (int i = 0; i < 16; i++) {
    const std::string dir = "/DataFiles/d" + std::to_string(i);
    ASSERT_TRUE(sim::writeDiskFile("/mnt/hd" + dir + "/f", ""));
    sim::setCurrentDir(dir);
    // Each push saves the directory current at the call, here /DataFiles/d0 to /DataFiles/d15.
    EXPECT_EQ(HDD_TAP_PushDir(), 1) << i;
  }
  sim::setCurrentDir("/ProgramFiles/Settings");
  // The stack holds 16 entries; the seventeenth push fails and leaves the stack as it was, as the
  // pops below show.
  EXPECT_EQ(HDD_TAP_PushDir(), 0);  // the seventeenth
  for (int i = 15; i >= 0; i--) {
    EXPECT_EQ(HDD_TAP_PopDir(), 1) << i;
    EXPECT_EQ(sim::currentDir(), "/DataFiles/d" + std::to_string(i));
  }
  // Once empty, pop fails and d0, the last directory restored, stays current.
  EXPECT_EQ(HDD_TAP_PopDir(), 0);
  EXPECT_EQ(sim::currentDir(), "/DataFiles/d0");
}

TEST_F(DirStackTest, PopOnEmptyStackChangesNothing) {
  sim::setCurrentDir("/DataFiles");
  // Pop on an empty stack fails without touching the current directory; one push and one pop leave
  // the stack empty again.
  EXPECT_EQ(HDD_TAP_PopDir(), 0);
  EXPECT_EQ(sim::currentDir(), "/DataFiles");
  EXPECT_EQ(HDD_TAP_PushDir(), 1);
  EXPECT_EQ(HDD_TAP_PopDir(), 1);
  EXPECT_EQ(HDD_TAP_PopDir(), 0);
}

TEST_F(DirStackTest, CurrentDirFromThePluginTable) {
  char dir[kDirEntrySize] = "untouched";
  // HDD_TAP_GetCurrentDir returns 0 and copies the running plug-in's directory, here without a
  // trailing slash; a null buffer also gives 0.
  EXPECT_EQ(HDD_TAP_GetCurrentDir(dir), 0);
  EXPECT_STREQ(dir, "/ProgramFiles");
  EXPECT_EQ(HDD_TAP_GetCurrentDir(nullptr), 0);

  // A slot without a current-directory object: nothing is copied.
  const dword running = _curTapTask;
  _curTapTask = 5;
  std::strcpy(dir, "untouched");
  EXPECT_EQ(HDD_TAP_GetCurrentDir(dir), 0);
  EXPECT_STREQ(dir, "untouched");
  // An index outside the table is no plug-in table at all.
  _curTapTask = 40;
  EXPECT_EQ(HDD_TAP_GetCurrentDir(dir), -3);
  EXPECT_STREQ(dir, "");
  EXPECT_EQ(HDD_TAP_PushDir(), 0);
  _curTapTask = running;
}

TEST_F(DirStackTest, LongCurrentDirIsCutToAnEntry) {
  // 301 characters are more than an entry holds; the copy keeps kDirEntrySize - 1 of them and
  // writes nothing at dir[kDirEntrySize].
  const std::string deep = "/" + std::string(300, 'd');
  sim::setCurrentDir(deep);
  char dir[kDirEntrySize + 8];
  std::memset(dir, '#', sizeof dir);
  EXPECT_EQ(HDD_TAP_GetCurrentDir(dir), 0);
  EXPECT_EQ(std::string(dir), deep.substr(0, kDirEntrySize - 1));
  EXPECT_EQ(dir[kDirEntrySize], '#');
}

// --- Changing the directory -------------------------------------------------

class ChangeDirTest : public PathTest, public ::testing::WithParamInterface<int> {};

// The firmware answers a successful change with a value of its own: learnt
// from "/ProgramFiles", whatever it is.
TEST_P(ChangeDirTest, LearnsTheFirmwareSuccessValue) {
  // Whatever success value the firmware uses (1, 0, 2 or -7), HDD_ChangeDir reports 1 for success
  // and 0 for failure, and a failed change keeps the current directory.
  receiver().settings.chdirSuccess = GetParam();
  EXPECT_EQ(HDD_ChangeDir("/DataFiles"), 1);
  EXPECT_EQ(sim::currentDir(), "/DataFiles");
  EXPECT_EQ(HDD_ChangeDir("/Missing"), 0);
  EXPECT_EQ(sim::currentDir(), "/DataFiles");
}

INSTANTIATE_TEST_SUITE_P(SuccessValues, ChangeDirTest, ::testing::Values(1, 0, 2, -7));

// In the results a trailing slash is dropped, the /mnt/hd prefix removed and a bare name resolved
// against the current directory.
TEST_F(PathTest, ChangeDirAcceptsEveryForm) {
  const struct {
    const char* from;
    const char* request;
    const char* result;
  } cases[] = {
      {"/ProgramFiles", "/DataFiles", "/DataFiles"},
      {"/ProgramFiles", "/DataFiles/", "/DataFiles"},
      {"/ProgramFiles", "/mnt/hd/DataFiles", "/DataFiles"},
      {"/ProgramFiles", "/mnt/hd/ProgramFiles/Settings/", "/ProgramFiles/Settings"},
      {"/ProgramFiles", "Settings", "/ProgramFiles/Settings"},
      {"/DataFiles", "/", "/"},
  };
  for (const auto& c : cases) {
    sim::setCurrentDir(c.from);
    EXPECT_EQ(HDD_ChangeDir(c.request), 1) << c.request;
    EXPECT_EQ(sim::currentDir(), c.result) << c.request;
  }
}

// An empty request does not reach the firmware, not even to learn: the
// success value is still learnt from the first real change.
TEST_F(PathTest, ChangeDirWithEmptyTextDoesNotCallTheFirmware) {
  sim::setCurrentDir("/DataFiles");
  EXPECT_EQ(HDD_ChangeDir(""), 0);
  EXPECT_EQ(HDD_ChangeDir(nullptr), 0);
  EXPECT_EQ(sim::currentDir(), "/DataFiles");
  // Changing the success value only after the empty calls checks that the first real change, not
  // an empty one, is where it is learnt.
  receiver().settings.chdirSuccess = 7;
  EXPECT_EQ(HDD_ChangeDir("/ProgramFiles/Settings"), 1);
  EXPECT_EQ(sim::currentDir(), "/ProgramFiles/Settings");
}

}  // namespace
