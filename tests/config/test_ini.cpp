// The INI engine: finding files in the search folders, reading keys in any
// case and past comment marks, clamping and refusing values, rewriting texts
// in place with their other lines intact, and writing files back.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "sim/disk.h"
#include "sim/tap_table.h"
#include "support/dirstack.h"
#include "support/ini.h"
#include "tests/testlib/receiver_fixture.h"

namespace {

// This is the plug-in folder as a path on the simulated disk; the receiver sees it as
// /ProgramFiles/Settings/Evlogue.
constexpr const char kAppDir[] = "/mnt/hd/ProgramFiles/Settings/Evlogue";

class IniTest : public ReceiverTest {
 protected:
  // The receiver's current directory is set to the plug-in folder, so openText finds Test.ini
  // there and INIOpenFile reports the current-directory place.
  void SetUp() override {
    ReceiverTest::SetUp();
    sim::setCurrentDir("/ProgramFiles/Settings/Evlogue");
  }
  // The engine is closed after each test, so no open text carries over into the next one.
  void TearDown() override {
    INICloseFile();
    ReceiverTest::TearDown();
  }

  // Puts `text` as "Test.ini" in the plug-in's folder and opens it there.
  void openText(const std::string& text) {
    ASSERT_TRUE(sim::writeDiskFile(std::string(kAppDir) + "/Test.ini", text));
    ASSERT_EQ(INIOpenFile("Test.ini", "Evlogue"), kINIPlaceCurrentDir);
  }

  // currentDir lets tests check that opening and saving return the receiver to the directory it
  // was in.
  static std::string currentDir() {
    char dir[200];
    HDD_TAP_GetCurrentDir(dir);
    return dir;
  }
};

// ---- Reading integers ----

struct GetIntCase {
  const char* name;
  std::string text;
  const char* key;
  int defaultValue, minValue, maxValue;
  int expected;
};

// PrintTo makes gtest print the case name in failure messages instead of the struct's raw bytes.
void PrintTo(const GetIntCase& c, std::ostream* out) {
  *out << c.name;
}

// The cases show these rules. Keys match in any case, and keys may be indented. A line starting
// with # or ; is a comment. A key must start its line, and the first occurrence wins. Out-of-range
// values are clamped. Spaces, a plus sign, a lone minus, letters or an empty value give the
// default. Values above INT_MAX clamp rather than wrap. Only the first 11 value characters are
// read, so "12345678901x" clamps to INT_MAX before the x is seen. A NUL ends the text.
const GetIntCase kGetIntCases[] = {
    {"key_in_lower_case", "fontsize=3\r\n", "FontSize", 2, 0, 3, 3},
    {"key_in_mixed_case", "FONTsize=1\r\n", "fontSIZE", 2, 0, 3, 1},
    {"hash_comment_then_key", "#FontSize=0\r\nFontSize=1\r\n", "FontSize", 2, 0, 3, 1},
    {"semicolon_comment_then_key", ";FontSize=0\r\nFontSize=1\r\n", "FontSize", 2, 0, 3, 1},
    {"only_commented", "#FontSize=0\r\n", "FontSize", 2, 0, 3, 2},
    {"hash_and_blank_comment", "# FontSize=0\r\n", "FontSize", 2, 0, 3, 2},
    {"indented_key", "  \tFontSize=1\r\n", "FontSize", 2, 0, 3, 1},
    {"key_inside_other_key", "MyFontSize=1\r\nFontSize=3\r\n", "FontSize", 2, 0, 3, 3},
    {"key_inside_value", "Title=FontSize=1\r\n", "FontSize", 2, 0, 3, 2},
    {"first_occurrence_counts", "BorderTop=5\r\nBorderTop=6\r\n", "BorderTop", 9, 0, 50, 5},
    {"missing_key", "BorderLeft=5\r\n", "BorderTop", 9, 0, 50, 9},
    {"clamped_low", "BorderTop=-5\r\n", "BorderTop", 9, 0, 50, 0},
    {"clamped_high", "BorderTop=99\r\n", "BorderTop", 9, 0, 50, 50},
    {"space_between_digits", "BorderTop=1 2\r\n", "BorderTop", 9, 0, 50, 9},
    {"trailing_space", "BorderTop=12 \r\n", "BorderTop", 9, 0, 50, 9},
    {"leading_space", "BorderTop= 12\r\n", "BorderTop", 9, 0, 50, 9},
    {"empty_value", "BorderTop=\r\nBorderLeft=3\r\n", "BorderTop", 9, 0, 50, 9},
    {"plus_sign", "BorderTop=+5\r\n", "BorderTop", 9, 0, 50, 9},
    {"minus_alone", "BorderTop=-\r\n", "BorderTop", 9, 0, 50, 9},
    {"letters", "BorderTop=ten\r\n", "BorderTop", 9, 0, 50, 9},
    {"lf_line_ends", "A=1\nBorderTop=7\nB=2\n", "BorderTop", 9, 0, 50, 7},
    {"cr_line_ends", "A=1\rBorderTop=7\rB=2\r", "BorderTop", 9, 0, 50, 7},
    {"no_final_line_end", "A=1\r\nBorderTop=42", "BorderTop", 9, 0, 50, 42},
    {"int_min", "K=-2147483648\r\n", "K", 0, INT_MIN, INT_MAX, INT_MIN},
    {"beyond_int_max_clamps", "K=2147483648\r\n", "K", 0, INT_MIN, INT_MAX, INT_MAX},
    // Only the first 11 characters count: "99999999999" is read and clamped.
    {"long_value_is_cut", "K=999999999999999999\r\n", "K", 0, 0, 50, 50},
    {"long_value_cut_before_junk", "K=12345678901x\r\n", "K", 0, 0, INT_MAX, INT_MAX},
    {"nul_ends_the_text", std::string("A=1\r\n\0K=5\r\n", 11), "K", 7, 0, 9, 7},
};

class IniGetIntTest : public IniTest, public ::testing::WithParamInterface<GetIntCase> {};

TEST_P(IniGetIntTest, ReadsClampsOrDefaults) {
  const GetIntCase& c = GetParam();
  openText(c.text);
  EXPECT_EQ(INIGetInt(c.key, c.defaultValue, c.minValue, c.maxValue), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, IniGetIntTest, ::testing::ValuesIn(kGetIntCases),
                         [](const auto& info) { return std::string(info.param.name); });

// INIKeyExists skips commented lines, matches in any case and gives 0 for a null key.
TEST_F(IniTest, KeyExistsIgnoresCommentedKeys) {
  openText("#Hidden=1\r\n;Other=2\r\nshown=3\r\n");
  EXPECT_EQ(INIKeyExists("Hidden"), 0);
  EXPECT_EQ(INIKeyExists("Other"), 0);
  EXPECT_EQ(INIKeyExists("Shown"), 1);
  EXPECT_EQ(INIKeyExists(nullptr), 0);
}

// With no text open, reads give their defaults, and INIGetString still returns 1 after copying its
// default. Setting and saving refuse with 0.
TEST_F(IniTest, NothingOpenGivesDefaults) {
  char text[8];
  EXPECT_EQ(INIGetInt("FontSize", 2, 0, 3), 2);
  EXPECT_EQ(INIGetString("Name", text, "dflt", 7), 1);
  EXPECT_STREQ(text, "dflt");
  EXPECT_EQ(INISetString("Name", "x"), 0);
  EXPECT_EQ(INISaveFile("Test.ini", 2, "Evlogue"), 0);
}

// ---- Reading strings ----

struct GetStringCase {
  const char* name;
  const char* text;
  const char* defaultValue;
  dword maxLength;
  const char* expected;
};

void PrintTo(const GetStringCase& c, std::ostream* out) {
  *out << c.name;
}

// A value is cut to maxLength characters: 7 gives "Evening". A default is cut to maxLength − 1: 4
// gives "fal". An empty value counts as missing, and a value ends at a bare LF.
const GetStringCase kGetStringCases[] = {
    {"whole_value", "Name=Evening news\r\n", "x", 20, "Evening news"},
    {"value_cut_to_max", "Name=Evening news\r\n", "x", 7, "Evening"},
    {"missing_gives_default", "Other=1\r\n", "fallback", 20, "fallback"},
    {"empty_gives_default", "Name=\r\n", "fallback", 20, "fallback"},
    {"default_cut_to_max_minus_one", "Other=1\r\n", "fallback", 4, "fal"},
    {"value_ends_at_lf", "Name=ab\ncd\n", "x", 20, "ab"},
};

class IniGetStringTest : public IniTest, public ::testing::WithParamInterface<GetStringCase> {};

TEST_P(IniGetStringTest, CopiesWithinTheLimit) {
  const GetStringCase& c = GetParam();
  openText(c.text);
  char buffer[64];
  // The '#' fill shows any write beyond the copied text and its terminating NUL. At most maxLength
  // + 1 bytes may change.
  std::memset(buffer, '#', sizeof buffer);
  ASSERT_EQ(INIGetString("Name", buffer, c.defaultValue, c.maxLength), 1);
  EXPECT_STREQ(buffer, c.expected);
  // Nothing beyond maxLength + 1 bytes is touched.
  for (std::size_t i = c.maxLength + 1; i < sizeof buffer; i++) ASSERT_EQ(buffer[i], '#') << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, IniGetStringTest, ::testing::ValuesIn(kGetStringCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A null key, buffer or default, or a zero maxLength, returns 0 without writing to the buffer.
TEST_F(IniTest, GetStringRefusesNullArgumentsAndZeroLength) {
  openText("Name=x\r\n");
  char buffer[4] = "abc";
  EXPECT_EQ(INIGetString(nullptr, buffer, "", 3), 0);
  EXPECT_EQ(INIGetString("Name", nullptr, "", 3), 0);
  EXPECT_EQ(INIGetString("Name", buffer, nullptr, 3), 0);
  EXPECT_EQ(INIGetString("Name", buffer, "", 0), 0);
  EXPECT_STREQ(buffer, "abc");
}

// ---- Setting values and writing the file back ----

struct SetCase {
  const char* name;
  const char* text;  // file contents before
  const char* key;
  const char* value;
  const char* saved;  // file contents after the set and a save
};

void PrintTo(const SetCase& c, std::ostream* out) {
  *out << c.name;
}

// A replaced line keeps the file's own line end, so LF and CR files stay as they were. Appended
// lines get CRLF, and a last line without an end first gets CRLF. Commented lines are never
// matched. The key is rewritten in the caller's case. An empty file gets a CRLF before the
// appended line.
const SetCase kSetCases[] = {
    {"lf_file_keeps_other_lines", "; settings\nOther=abc\nFontSize=1\nTail=x\n", "FontSize", "3",
     "; settings\nOther=abc\nFontSize=3\nTail=x\n"},
    {"missing_final_line_end_gets_crlf", "A=1\r\nB=2", "C", "3", "A=1\r\nB=2\r\nC=3\r\n"},
    {"absent_key_appended", "A=1\r\n", "New", "value", "A=1\r\nNew=value\r\n"},
    {"commented_line_untouched", "#FontSize=0\r\nFontSize=1\r\n", "FontSize", "2",
     "#FontSize=0\r\nFontSize=2\r\n"},
    {"caller_case_replaces_file_case", "fontsize=1\r\n", "FontSize", "3", "FontSize=3\r\n"},
    {"longer_value", "A=1\r\nB=2\r\n", "A", "123456", "A=123456\r\nB=2\r\n"},
    {"shorter_value_in_cr_file", "A=123456\rB=2\r", "A", "", "A=\rB=2\r"},
    {"empty_file", "", "A", "1", "\r\nA=1\r\n"},
};

class IniSetTest : public IniTest, public ::testing::WithParamInterface<SetCase> {};

TEST_P(IniSetTest, RewritesInPlaceOrAppends) {
  const SetCase& c = GetParam();
  openText(c.text);
  ASSERT_EQ(INISetString(c.key, c.value), 1);
  ASSERT_EQ(INISaveFile("Test.ini", kINIPlaceCurrentDir, "Evlogue"), 1);
  EXPECT_EQ(diskFile(std::string(kAppDir) + "/Test.ini"), c.saved);
}

INSTANTIATE_TEST_SUITE_P(Cases, IniSetTest, ::testing::ValuesIn(kSetCases),
                         [](const auto& info) { return std::string(info.param.name); });

// INISetInt writes plain decimal, with INT_MIN as "-2147483648". B is absent, so it is appended
// with CRLF.
TEST_F(IniTest, SetIntWritesDecimalAndReadsBack) {
  openText("A=1\r\n");
  ASSERT_EQ(INISetInt("A", -2147483647 - 1), 1);
  ASSERT_EQ(INISetInt("B", 42), 1);
  EXPECT_EQ(INIGetInt("A", 0, INT_MIN, INT_MAX), INT_MIN);
  EXPECT_EQ(INIGetInt("B", 0, 0, 100), 42);
  EXPECT_STREQ(INIBuffer, "A=-2147483648\r\nB=42\r\n");
}

// A new text starts with a 512-byte buffer, which may at most double per set. "Long=" plus 600
// characters plus CRLF is 607 bytes, so the buffer grows to 1024. 3000 characters would need more
// than one doubling, so both replacing and appending are refused and the buffer is unchanged. 1300
// characters make 1307 bytes, which fits the 2048 of one doubling.
TEST_F(IniTest, BufferGrowsOneStepAndRefusesMore) {
  ASSERT_EQ(INIOpenFile("Absent.ini", "Evlogue"), kINIPlaceNew);
  EXPECT_EQ(BufferSize, 512u);
  const std::string fits(600, 'v');  // needs a second kilobyte: one step
  ASSERT_EQ(INISetString("Long", fits.c_str()), 1);
  EXPECT_EQ(BufferSize, 1024u);
  EXPECT_EQ(std::string(INIBuffer), "Long=" + fits + "\r\n");

  const std::string tooLong(3000, 'w');  // would need more than one step
  EXPECT_EQ(INISetString("Long", tooLong.c_str()), 0);
  EXPECT_EQ(INISetString("Other", tooLong.c_str()), 0);
  EXPECT_EQ(BufferSize, 1024u);
  EXPECT_EQ(std::string(INIBuffer), "Long=" + fits + "\r\n");

  // Replacing in place grows the same way.
  const std::string more(1300, 'x');
  ASSERT_EQ(INISetString("Long", more.c_str()), 1);
  EXPECT_EQ(BufferSize, 2048u);
  EXPECT_EQ(std::string(INIBuffer), "Long=" + more + "\r\n");
}

// Keys longer than kINIMaxKeyLength are cut to that length for set, get and exists alike. That is
// why the second set finds the line the first one wrote.
TEST_F(IniTest, LongKeysAreCutTheSameWayForSetAndGet) {
  ASSERT_EQ(INIOpenFile("Absent.ini", "Evlogue"), kINIPlaceNew);
  const std::string key(100, 'k');
  ASSERT_EQ(INISetString(key.c_str(), "1"), 1);
  ASSERT_EQ(INISetString(key.c_str(), "2"), 1);  // found again: replaced, not appended
  EXPECT_EQ(std::string(INIBuffer), std::string(kINIMaxKeyLength, 'k') + "=2\r\n");
  EXPECT_EQ(INIGetInt(key.c_str(), 0, 0, 9), 2);
  EXPECT_EQ(INIKeyExists(key.c_str()), 1);
}

// An empty or null key, or a null value, is refused and the buffer keeps its text.
TEST_F(IniTest, EmptyOrNullKeysChangeNothing) {
  openText("A=1\r\n");
  EXPECT_EQ(INISetString("", "x"), 0);
  EXPECT_EQ(INISetString(nullptr, "x"), 0);
  EXPECT_EQ(INISetString("A", nullptr), 0);
  EXPECT_EQ(INIGetInt("", 5, 0, 9), 5);
  EXPECT_STREQ(INIBuffer, "A=1\r\n");
}

// ---- Finding the file ----

struct PlaceCase {
  const char* name;
  const char* files[3];  // receiver paths that get a copy of the file
  const char* appName;
  int expected;
  int value;  // the value of "Where" read from the file found; 0 for none
};

void PrintTo(const PlaceCase& c, std::ostream* out) {
  *out << c.name;
}

// The current directory is /DataFiles. Each copy says where it is.
const PlaceCase kPlaceCases[] = {
    {"current_dir", {"/mnt/hd/DataFiles/F.ini", "/mnt/hd/ProgramFiles/F.ini"}, "App", 2, 1},
    {"program_files", {"/mnt/hd/ProgramFiles/F.ini"}, "App", 5, 5},
    {"settings",
     {"/mnt/hd/ProgramFiles/F.ini", "/mnt/hd/ProgramFiles/Settings/F.ini"},
     "App",
     4,
     4},
    {"app_folder_wins",
     {"/mnt/hd/ProgramFiles/F.ini", "/mnt/hd/ProgramFiles/Settings/F.ini",
      "/mnt/hd/ProgramFiles/Settings/App/F.ini"},
     "App",
     3,
     3},
    {"app_folder_without_settings_file", {"/mnt/hd/ProgramFiles/Settings/App/F.ini"}, "App", 3, 3},
    {"empty_app_name_skips_app_folder", {"/mnt/hd/ProgramFiles/Settings/App/F.ini"}, "", 1, 0},
    {"absolute_app_name_skips_app_folder",
     {"/mnt/hd/ProgramFiles/Settings/App/F.ini"},
     "/App",
     1,
     0},
    {"nowhere", {}, "App", 1, 0},
};

class IniPlaceTest : public IniTest, public ::testing::WithParamInterface<PlaceCase> {};

// Each copy's Where value shows which copy was read. Searching the other folders must leave the
// current directory at /DataFiles.
TEST_P(IniPlaceTest, MostSpecificFolderWins) {
  const PlaceCase& c = GetParam();
  for (const char* path : c.files) {
    if (path == nullptr) continue;
    const std::string p = path;
    // The Where codes name the copy's folder. The current-directory copy reads 1 while INIOpenFile
    // returns 2 for that place, and 1 when no copy exists.
    const int where = p.find("/DataFiles/") != std::string::npos      ? 1
                      : p.find("/Settings/App/") != std::string::npos ? 3
                      : p.find("/Settings/") != std::string::npos     ? 4
                                                                      : 5;
    ASSERT_TRUE(sim::writeDiskFile(p, "Where=" + std::to_string(where) + "\r\n"));
  }
  sim::setCurrentDir("/DataFiles");
  EXPECT_EQ(INIOpenFile("F.ini", c.appName), c.expected);
  EXPECT_EQ(INIGetInt("Where", 0, 0, 9), c.value);
  EXPECT_EQ(currentDir(), "/DataFiles");
}

INSTANTIATE_TEST_SUITE_P(Cases, IniPlaceTest, ::testing::ValuesIn(kPlaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Writing a file inside Bad.ini makes Bad.ini a folder. Opening it fails with 0, leaves INIBuffer
// null and later reads give defaults.
TEST_F(IniTest, UnreadableFileFailsAndLeavesTheEngineClosed) {
  // A folder of the file's name exists but cannot be read as a file.
  ASSERT_TRUE(sim::writeDiskFile(std::string(kAppDir) + "/Bad.ini/inner", "x"));
  EXPECT_EQ(INIOpenFile("Bad.ini", "Evlogue"), 0);
  EXPECT_EQ(INIBuffer, nullptr);
  EXPECT_EQ(INIGetInt("x", 7, 0, 9), 7);
}

// A second open replaces the open text, so K reads from Two.ini.
TEST_F(IniTest, OpeningAnotherFileReplacesTheFirst) {
  ASSERT_TRUE(sim::writeDiskFile(std::string(kAppDir) + "/One.ini", "K=1\r\n"));
  ASSERT_TRUE(sim::writeDiskFile(std::string(kAppDir) + "/Two.ini", "K=2\r\n"));
  ASSERT_EQ(INIOpenFile("One.ini", "Evlogue"), 2);
  ASSERT_EQ(INIOpenFile("Two.ini", "Evlogue"), 2);
  EXPECT_EQ(INIGetInt("K", 0, 0, 9), 2);
}

// INISaveState takes the open text into `saved` and leaves the engine closed. Another file can
// then be opened, and INIRestoreState brings back One.ini's text.
TEST_F(IniTest, SavedStateSurvivesAnotherFile) {
  ASSERT_TRUE(sim::writeDiskFile(std::string(kAppDir) + "/One.ini", "K=1\r\n"));
  ASSERT_TRUE(sim::writeDiskFile(std::string(kAppDir) + "/Two.ini", "K=2\r\n"));
  ASSERT_EQ(INIOpenFile("One.ini", "Evlogue"), 2);
  INIState saved;
  INISaveState(&saved);
  EXPECT_EQ(INIBuffer, nullptr);
  ASSERT_EQ(INIOpenFile("Two.ini", "Evlogue"), 2);
  EXPECT_EQ(INIGetInt("K", 0, 0, 9), 2);
  INIRestoreState(&saved);
  EXPECT_EQ(INIGetInt("K", 0, 0, 9), 1);
}

// ---- Saving to a place ----

struct SaveCase {
  const char* name;
  int location;
  const char* appName;
  int expected;
  const char* path;  // where the file must appear, null when nowhere
};

void PrintTo(const SaveCase& c, std::ostream* out) {
  *out << c.name;
}

// Places 2 to 5 are the current directory, the app folder under Settings, Settings and
// ProgramFiles. Place 0 and place 1 save as 5. Places above 5 or below 0 are refused. Place 3
// needs a non-empty app name and creates the folder when it is missing.
const SaveCase kSaveCases[] = {
    {"current_dir", 2, "App", 1, "/mnt/hd/DataFiles/S.ini"},
    {"app_folder_created", 3, "App", 1, "/mnt/hd/ProgramFiles/Settings/App/S.ini"},
    {"settings", 4, "App", 1, "/mnt/hd/ProgramFiles/Settings/S.ini"},
    {"program_files", 5, "App", 1, "/mnt/hd/ProgramFiles/S.ini"},
    {"zero_as_five", 0, "App", 1, "/mnt/hd/ProgramFiles/S.ini"},
    {"one_as_five", 1, "", 1, "/mnt/hd/ProgramFiles/S.ini"},
    {"place_above_five", 6, "App", 0, nullptr},
    {"negative_place", -1, "App", 0, nullptr},
    {"app_folder_without_name", 3, "", 0, nullptr},
    {"app_folder_null_name", 3, nullptr, 0, nullptr},
};

class IniSaveTest : public IniTest, public ::testing::WithParamInterface<SaveCase> {};

// Each case saves the same new text, checks that the current directory is restored, and requires
// each other candidate path to read as empty.
TEST_P(IniSaveTest, WritesTheWholeTextAtThePlace) {
  const SaveCase& c = GetParam();
  ASSERT_EQ(INIOpenFile("S.ini", "App"), kINIPlaceNew);
  ASSERT_EQ(INISetString("Key", "value"), 1);
  sim::setCurrentDir("/DataFiles");
  EXPECT_EQ(INISaveFile("S.ini", c.location, c.appName), c.expected);
  EXPECT_EQ(currentDir(), "/DataFiles");
  if (c.path != nullptr) {
    EXPECT_EQ(diskFile(c.path), "Key=value\r\n");
  }
  for (const char* other :
       {"/mnt/hd/DataFiles/S.ini", "/mnt/hd/ProgramFiles/S.ini",
        "/mnt/hd/ProgramFiles/Settings/S.ini", "/mnt/hd/ProgramFiles/Settings/App/S.ini"}) {
    if (c.path == nullptr || std::strcmp(other, c.path) != 0) {
      EXPECT_EQ(diskFile(other), "") << other;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, IniSaveTest, ::testing::ValuesIn(kSaveCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A save replaces the whole file, so none of the longer old text may remain after the shorter one.
TEST_F(IniTest, SaveReplacesALongerOldFile) {
  openText("Key=a much longer old value that must not survive\r\nMore=1\r\n");
  INICloseFile();
  ASSERT_EQ(INIOpenFile("Absent.ini", "Evlogue"), kINIPlaceNew);
  ASSERT_EQ(INISetString("Key", "v"), 1);
  ASSERT_EQ(INISaveFile("Test.ini", kINIPlaceCurrentDir, "Evlogue"), 1);
  EXPECT_EQ(diskFile(std::string(kAppDir) + "/Test.ini"), "Key=v\r\n");
}

}  // namespace

// ---- A text held in memory ----

// INIOpenText gives the engine the same text in the same buffer as a file of
// the same bytes.
TEST_F(IniTest, TextInMemoryOpensAsTheSameFileWould) {
  // The texts cover an empty text, no line end, CRLF, a leading UTF-8 byte-order mark and an
  // embedded NUL. They also cover sizes at the 512 and 1024 buffer boundaries. Only the C string
  // up to the first NUL and BufferSize are compared.
  const std::string texts[] = {
      "",
      "K=1",
      "K=1\r\nL=2\r\n",
      std::string("\xEF\xBB\xBFK=1\n"),
      std::string("K=1\0L=2\r\n", 10),
      std::string(511, 'x'),
      std::string(1022, 'y') + "\r\n",
  };
  for (const std::string& text : texts) {
    openText(text);
    // The file's text is copied before INIOpenText replaces the buffer.
    const std::string fromFile = INIBuffer;
    const dword fileSize = BufferSize;
    ASSERT_EQ(INIOpenText(text.data(), static_cast<dword>(text.size())), 1);
    EXPECT_EQ(std::string(INIBuffer), fromFile) << text.size();
    EXPECT_EQ(BufferSize, fileSize) << text.size();
  }
  // A null text fails, and it leaves the engine closed even though the loop left a text open.
  EXPECT_EQ(INIOpenText(nullptr, 3), 0);
  EXPECT_EQ(INIBuffer, nullptr);
}
