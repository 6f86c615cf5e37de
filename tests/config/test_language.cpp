// Language strings, day/month/separator texts, parental labels and genre
// descriptions: the OSD language's code, the English fallbacks, the language
// files' keys and limits, and the genre byte's nibble swap and Australian list.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "config/clock_text.h"
#include "config/language.h"
#include "config/settings.h"
#include "core/logging.h"
#include "sim/arena.h"
#include "sim/disk.h"
#include "sim/tap_table.h"
#include "support/ini.h"
#include "support/time.h"
#include "tests/testlib/receiver_fixture.h"

namespace {

// Settings folder searched for the language file and the only folder where the parental and genre
// tests place their files; the app folder below it is a more specific place for the same file
// name.
constexpr const char kSettings[] = "/mnt/hd/ProgramFiles/Settings";
constexpr const char kAppFolder[] = "/mnt/hd/ProgramFiles/Settings/Evlogue";

// Names each parameterised case after its name field, so those names must be unique and made only
// of letters, digits and underscores.
template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

class LanguageTest : public ReceiverTest {
 protected:
  void SetUp() override {
    ReceiverTest::SetUp();
    sim::setCurrentDir("/ProgramFiles");
    // Level 4 makes the loaders write the log lines that several tests search for.
    mValLogging = 4;
  }
  void TearDown() override {
    // Loaded strings and the open INI file persist between tests, so they are released here before
    // the next test starts.
    LangUnloadStrings();
    INICloseFile();
    ReceiverTest::TearDown();
  }
  // The OSD language number picks the key prefix, through the codes checked in the Iso639 test: 1
  // reads fr_ keys, 2 de_ keys, 3 it_ keys.
  void osdLanguage(int number) { receiver().settings.osdLanguage = number; }
  static void put(const std::string& folder, const std::string& name, const std::string& text) {
    // A failing ASSERT inside this helper ends only the helper, so the test goes on without the
    // file.
    ASSERT_TRUE(sim::writeDiskFile(folder + "/" + name, text));
  }
};

// ---- Language codes ----

TEST(Iso639, EveryOsdLanguageBelow20HasItsCode) {
  // The index is the OSD language number, e.g. 2 gives "de", which is why tests with
  // osdLanguage(2) write de_ keys.
  const char* const expected[] = {"en", "fr", "de", "it", "es", "ar", "el", "tr", "da", "sv",
                                  "no", "nl", "ru", "pl", "fa", "fi", "sk", "th", "cs", "bg"};
  for (int n = 0; n < 20; n++) {
    ASSERT_NE(iso639_1(n), nullptr) << n;
    EXPECT_STREQ(iso639_1(n), expected[n]) << n;
  }
  // Number 20 having no code is what the refusal cases with language or fallback 20 rely on.
  for (int n : {20, 21, 255, -1}) EXPECT_EQ(iso639_1(n), nullptr) << n;
}

// ---- Interface strings ----

TEST_F(LanguageTest, MissingFileFallsBackToEnglishDefaults) {
  osdLanguage(2);
  // German is asked for but no Evlogue.lng exists anywhere, so the built-in English tables are
  // used.
  initialiseLanguage();
  EXPECT_EQ(LangNrStrings, 0);
  EXPECT_STREQ(LangGetString(0), "");
  EXPECT_STREQ(LangGetStringDefault(0, "Select Programme"), "Select Programme");
  EXPECT_STREQ(gDayNames[0], "Mon");
  EXPECT_STREQ(gDayNames[6], "Sun");
  // Month names are indexed 1 to 12, so entry 0 stays empty.
  EXPECT_STREQ(gMonthNames[0], "");
  EXPECT_STREQ(gMonthNames[12], "Dec");
  EXPECT_STREQ(gDateSep, "-");
  EXPECT_STREQ(gDecimal, ".");
  EXPECT_STREQ(gAM, "am");
  EXPECT_STREQ(gPM, "pm");
  EXPECT_NE(log().find("Language file not found - default to English"), std::string::npos);
}

struct StringCase {
  const char* name;
  int osdLanguage;
  std::string file;
  int number;
  std::string expected;  // LangGetString
};

// gtest prints a parameter through PrintTo, so failures show the case name instead of the struct's
// bytes.
void PrintTo(const StringCase& c, std::ostream* out) {
  *out << c.name;
}

// Traced examples: "de_7" does not match number 7 and only the three-digit "de_007" does; an empty
// value counts as missing and the English key is used; in "a\\\\nb" the doubled backslash is kept
// and the following \n becomes a line feed, giving a, backslash, LF, b; a 250-byte value keeps its
// first 200 bytes.
const StringCase kStringCases[] = {
    {"own_language", 2, "en_000=Choose\r\nde_000=Sendung\r\n", 0, "Sendung"},
    {"byte_order_mark", 2,
     "\xEF\xBB\xBF"
     "de_000=Sendung\r\n",
     0, "Sendung"},
    {"only_english_keys", 2, "en_000=Choose\r\nen_041=Leave\r\n", 41, "Leave"},
    {"english_receiver", 0, "de_000=Sendung\r\nen_000=Choose\r\n", 0, "Choose"},
    {"empty_value_takes_english", 2, "de_000=\r\nen_000=Choose\r\n", 0, "Choose"},
    {"missing_in_both", 1, "de_000=Sendung\r\n", 0, ""},
    {"three_digit_keys", 2, "de_7=Mo\r\nde_007=Mon.\r\n", 7, "Mon."},
    {"keys_ignore_case", 2, "DE_090=LOGOS\r\n", 90, "LOGOS"},
    {"backslash_n_is_lf", 2, "de_076=Start\\nmerken?\r\n", 76, "Start\nmerken?"},
    {"backslash_r_is_cr", 2, "de_076=a\\r\\nb\r\n", 76, "a\r\nb"},
    {"other_backslashes_stay", 2, "de_076=C:\\tmp\\\\x\r\n", 76, "C:\\tmp\\\\x"},
    {"escaped_backslash_before_n", 2, "de_076=a\\\\nb\r\n", 76, "a\\\nb"},
    {"value_cut_to_200", 2, "de_001=" + std::string(250, 'x') + "\r\n", 1, std::string(200, 'x')},
    {"latin1_bytes_kept", 3, "it_078=S\xec\r\n", 78, "S\xec"},
};

class LangStringTest : public LanguageTest, public ::testing::WithParamInterface<StringCase> {};

TEST_P(LangStringTest, ReadsTheOsdLanguageThenEnglish) {
  const StringCase& c = GetParam();
  osdLanguage(c.osdLanguage);
  put(kAppFolder, "Evlogue.lng", c.file);
  // Arguments are the file name, the number of strings, the fallback OSD language number (0 is
  // English here) and the app folder name; the return value says where the file was found.
  ASSERT_EQ(LangLoadStrings("Evlogue.lng", kLangStringCount, 0, "Evlogue"), kINIPlaceAppFolder);
  // The count requested is reported even when the file holds only one or two keys.
  EXPECT_EQ(LangNrStrings, kLangStringCount);
  EXPECT_EQ(std::string(LangGetString(c.number)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, LangStringTest, ::testing::ValuesIn(kStringCases),
                         caseName<StringCase>);

TEST_F(LanguageTest, NumbersOutsideTheLoadedStringsGiveEmptyText) {
  put(kAppFolder, "Evlogue.lng", "en_090=Logos\r\nen_091=Beyond\r\n");
  // Fallback -1 asks for no second language.
  ASSERT_GE(LangLoadStrings("Evlogue.lng", kLangStringCount, -1, "Evlogue"), 2);
  EXPECT_STREQ(LangGetString(90), "Logos");
  // en_091 is in the file, but number 91 is outside the loaded range, which the English-text test
  // puts at 91 strings, so it reads as empty.
  EXPECT_STREQ(LangGetString(91), "");
  EXPECT_STREQ(LangGetString(-1), "");
  EXPECT_STREQ(LangGetStringDefault(91, "Default"), "Default");
  // A null default still yields an empty string, not a null pointer.
  EXPECT_STREQ(LangGetStringDefault(91, nullptr), "");
  EXPECT_STREQ(LangGetStringDefault(90, "Default"), "Logos");
}

TEST_F(LanguageTest, WithoutFallbackMissingStringsStayEmpty) {
  osdLanguage(2);
  put(kAppFolder, "Evlogue.lng", "en_000=Choose\r\n");
  ASSERT_GE(LangLoadStrings("Evlogue.lng", kLangStringCount, -1, "Evlogue"), 2);
  EXPECT_STREQ(LangGetString(0), "");
  // Fallback 2 is the receiver's own language, so the English key is still never read.
  ASSERT_GE(LangLoadStrings("Evlogue.lng", kLangStringCount, 2, "Evlogue"), 2);
  EXPECT_STREQ(LangGetString(0), "");  // the fallback is German too
}

struct RefusalCase {
  const char* name;
  int osdLanguage;
  int count;
  int fallback;
  bool writeFile;
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
  *out << c.name;
}

// Each case makes LangLoadStrings return 0: a missing file, an OSD language or fallback number
// without a code, or a count outside 1 to 999999.
const RefusalCase kRefusalCases[] = {
    {"no_file", 0, 91, 0, false},
    {"osd_language_without_code", 20, 91, 0, true},
    {"fallback_without_code", 0, 91, 20, true},
    {"count_above_999999", 0, 1000000, 0, true},
    {"count_zero", 0, 0, 0, true},
    {"count_negative", 0, -5, 0, true},
};

class LangRefusalTest : public LanguageTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(LangRefusalTest, LoadsNothing) {
  const RefusalCase& c = GetParam();
  osdLanguage(c.osdLanguage);
  if (c.writeFile) put(kAppFolder, "Evlogue.lng", "en_000=Choose\r\n");
  EXPECT_EQ(LangLoadStrings("Evlogue.lng", c.count, c.fallback, "Evlogue"), 0);
  // A refused load leaves no strings behind, so every number reads as empty.
  EXPECT_EQ(LangNrStrings, 0);
  EXPECT_STREQ(LangGetString(0), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, LangRefusalTest, ::testing::ValuesIn(kRefusalCases),
                         caseName<RefusalCase>);

TEST_F(LanguageTest, ReportsWhereTheFileWasFound) {
  struct Place {
    std::string folder;
    int place;
  };
  // The most specific place wins, so the files are added from the least specific on.
  sim::setCurrentDir("/DataFiles");
  const Place places[] = {{"/mnt/hd/ProgramFiles", kINIPlaceProgramFiles},
                          {kSettings, kINIPlaceSettings},
                          {kAppFolder, kINIPlaceAppFolder}};
  // Each pass adds a file in a more specific folder than the last; the value holds the folder
  // name, so LangGetString(0) shows which copy was read.
  for (const Place& p : places) {
    put(p.folder, "Evlogue.lng", "en_000=" + p.folder + "\r\n");
    EXPECT_EQ(LangLoadStrings("Evlogue.lng", 1, 0, "Evlogue"), p.place);
    EXPECT_EQ(std::string(LangGetString(0)), p.folder);
  }
  // A file in the current directory beats every other place, and the search restores the current
  // directory afterwards.
  put("/mnt/hd/DataFiles", "Evlogue.lng", "en_000=here\r\n");
  EXPECT_EQ(LangLoadStrings("Evlogue.lng", 1, 0, "Evlogue"), kINIPlaceCurrentDir);
  EXPECT_STREQ(LangGetString(0), "here");
  EXPECT_EQ(sim::currentDir(), "/DataFiles");
}

TEST_F(LanguageTest, LoadingKeepsAnotherOpenIniFile) {
  put(kAppFolder, "Other.ini", "FontSize=3\r\n");
  put(kAppFolder, "Evlogue.lng", "en_000=Choose\r\n");
  // Other.ini stays the open INI file: after loading the strings it still answers FontSize and
  // does not see the language file's en_000 key.
  ASSERT_EQ(INIOpenFile("Other.ini", "Evlogue"), kINIPlaceAppFolder);
  ASSERT_GE(LangLoadStrings("Evlogue.lng", kLangStringCount, 0, "Evlogue"), 2);
  EXPECT_STREQ(LangGetString(0), "Choose");
  EXPECT_EQ(INIGetInt("FontSize", 0, 0, 3), 3);
  EXPECT_EQ(INIKeyExists("en_000"), 0);
  EXPECT_EQ(sim::currentDir(), "/ProgramFiles");
}

TEST_F(LanguageTest, UnloadAndReloadFreeTheStrings) {
  put(kAppFolder, "Evlogue.lng", "en_000=Choose\r\nen_050=" + std::string(200, 'y') + "\r\n");
  // Loaded strings are allocated from the simulated arena, so its usage shows whether earlier
  // loads are freed.
  const std::size_t before = sim::arenaUsed();
  ASSERT_GE(LangLoadStrings("Evlogue.lng", kLangStringCount, 0, "Evlogue"), 2);
  const std::size_t loaded = sim::arenaUsed();
  EXPECT_GT(loaded, before);
  ASSERT_GE(LangLoadStrings("Evlogue.lng", kLangStringCount, 0, "Evlogue"), 2);
  EXPECT_EQ(sim::arenaUsed(), loaded);  // the first load was freed
  LangUnloadStrings();
  EXPECT_EQ(sim::arenaUsed(), before);
  EXPECT_EQ(LangNrStrings, 0);
  EXPECT_STREQ(LangGetString(0), "");
}

TEST_F(LanguageTest, StartUpTablesComeFromTheStrings) {
  osdLanguage(2);
  put(kAppFolder, "Evlogue.lng",
      "de_007=Mo\r\nde_013=So\r\nde_014=Januar\r\nde_025=Dezemberdezemberdezember\r\n"
      "de_070=vorm.\r\nde_071=nachm.\r\nde_085=.\r\nde_086=,\r\nen_016=March\r\n");
  // The strings fill the start-up tables by number: 7 to 13 give Monday to Sunday, 14 to 25 months
  // 1 to 12, 70 and 71 the am and pm texts, 85 the date separator and 86 the decimal mark, each
  // with the English key as fallback.
  initialiseLanguage();
  EXPECT_STREQ(gDayNames[0], "Mo");
  EXPECT_STREQ(gDayNames[1], "Tue");  // neither language has it: the built-in text
  EXPECT_STREQ(gDayNames[6], "So");
  EXPECT_STREQ(gMonthNames[1], "Januar");
  EXPECT_STREQ(gMonthNames[3], "March");             // from the English key
  EXPECT_STREQ(gMonthNames[12], "Dezemberdezembe");  // cut to 15 characters
  EXPECT_STREQ(gDateSep, ".");
  EXPECT_STREQ(gDecimal, ",");
  mValTimeFormat = 1;
  // With time format 1, hour 14 minute 5 shows as 2:05 followed directly by the pm text, with no
  // space.
  EXPECT_STREQ(timeFormat(makeDwordTime(60000, 14, 5)), "2:05nachm.");
  EXPECT_EQ(log().find("Language file not found"), std::string::npos);
}

TEST_F(LanguageTest, EveryStringHasAnEnglishText) {
  // Every number below kLangStringCount has a built-in English text; 85 is "-", the same as the
  // default date separator.
  for (int n = 0; n < kLangStringCount; n++) EXPECT_STRNE(LangEnglishString(n), "") << n;
  EXPECT_STREQ(LangEnglishString(0), "Select Programme");
  EXPECT_STREQ(LangEnglishString(84), "Archive Preparation Failed!");
  EXPECT_STREQ(LangEnglishString(85), "-");
  EXPECT_STREQ(LangEnglishString(90), "DISPLAY LOGOS");
  EXPECT_STREQ(LangEnglishString(91), "");
}

// ---- Parental labels ----

TEST_F(LanguageTest, ParentalLabelsBuiltIn) {
  // No epg-parental.lng exists, so the built-in labels, indexed by rating value, stay.
  loadParental();
  EXPECT_STREQ(gParental[0], "");
  EXPECT_STREQ(gParental[7], "C");
  EXPECT_STREQ(gParental[15], "MA");
  EXPECT_STREQ(gParental[21], "21");
  EXPECT_NE(log().find("Unable to locate parental rating codes."), std::string::npos);
}

TEST_F(LanguageTest, ParentalLabelsFromTheFile) {
  osdLanguage(1);
  put(kSettings, "epg-parental.lng",
      "fr_015=Moins de 16\r\nfr_018=" + std::string(20, 'R') + "\r\nfr_019=\r\nde_012=FSK12\r\n");
  loadParental();
  EXPECT_STREQ(gParental[15], "Moins de 16");
  EXPECT_EQ(std::string(gParental[18]), std::string(15, 'R'));
  EXPECT_STREQ(gParental[19], "19");  // empty value: the built-in label
  EXPECT_STREQ(gParental[12], "PG");  // another language's key
  EXPECT_NE(log().find("Loading parental code descriptions for language code 'fr'."),
            std::string::npos);
  EXPECT_EQ(sim::currentDir(), "/ProgramFiles");
}

TEST_F(LanguageTest, UnknownOsdLanguageKeepsBuiltInTables) {
  // Number 25 has no code, so neither file is read; each loader logs the unknown code once, hence
  // the second search below.
  osdLanguage(25);
  put(kSettings, "epg-parental.lng", "en_015=X\r\n");
  put(kSettings, "epg-genre-descriptions.lng", "en_10=X\r\n");
  loadParental();
  loadGenre();
  EXPECT_STREQ(gParental[15], "MA");
  EXPECT_STREQ(gGenreDescription[0x10], "Movie/Drama");
  const std::string text = log();
  const auto first = text.find("OSD language code 25 unknown.");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(text.find("OSD language code 25 unknown.", first + 1), std::string::npos);
}

// ---- Genre descriptions ----

struct GenreCase {
  // The fields are the four arguments of FindGenreDescription, in call order.
  const char* name;
  int auFlag;
  int mode;
  byte genre;
  byte sourceFlag;
  const char* expected;
};

void PrintTo(const GenreCase& c, std::ostream* out) {
  *out << c.name;
}

// Traced examples: 0x21 is swapped to 0x12, "Adventure/Western/War"; 0x30 has a zero low nibble
// and stays 0x30; 0xF7 becomes 0x7F, which has only the generic text; with the Australian flag,
// source flag 0 and mode 0, 0x03 becomes 0x30 and is read from the Australian list, while source
// flag 1 or mode 1 uses the standard list and mode 2 always uses the Australian one.
const GenreCase kGenreCases[] = {
    {"nibbles_swapped", 0, 0, 0x21, 0, "Adventure/Western/War"},
    {"zero_low_nibble_unchanged", 0, 0, 0x30, 0, "Show/Game Show"},
    {"unnamed_entry", 0, 0, 0xF7, 0, "Genre 7F"},
    {"first_and_last_named", 0, 1, 0x01, 0, "Movie/Drama"},
    {"last_named", 0, 1, 0x3B, 0, "Live Broadcast"},
    {"zero", 0, 0, 0x00, 0, ""},
    {"australian_automatic", 1, 0, 0x03, 0, "Entertainment"},
    {"australian_automatic_other_source", 1, 0, 0x03, 1, "Show/Game Show"},
    {"australian_automatic_zero_low_nibble", 1, 0, 0xF0, 0, "AU Genre F0"},
    {"australian_asked_for", 0, 2, 0x0E, 1, "Documentary"},
    {"australian_zero", 0, 2, 0x00, 0, ""},
    {"standard_asked_for_on_australian", 1, 1, 0x03, 0, "Show/Game Show"},
    {"unknown_mode_is_standard", 1, 7, 0x03, 0, "Show/Game Show"},
};

class GenreTest : public LanguageTest, public ::testing::WithParamInterface<GenreCase> {};

TEST_P(GenreTest, FindsTheDescription) {
  const GenreCase& c = GetParam();
  loadGenre();
  char text[kGenreTextSize];
  // The description is written into the caller's buffer of kGenreTextSize bytes, and that same
  // buffer is returned.
  EXPECT_EQ(FindGenreDescription(c.auFlag, c.mode, c.genre, c.sourceFlag, text), text);
  EXPECT_STREQ(text, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, GenreTest, ::testing::ValuesIn(kGenreCases), caseName<GenreCase>);

TEST_F(LanguageTest, BuiltInGenresNameEveryIndex) {
  loadGenre();
  int named = 0;
  // An index counts as named when its text differs from the generic "Genre %02X" form.
  for (int i = 1; i < 256; i++) {
    char generic[16];
    std::snprintf(generic, sizeof generic, "Genre %02X", i);
    if (std::strcmp(gGenreDescription[i], generic) != 0) named++;
  }
  EXPECT_EQ(named, 79);  // 0x10-0x18, 0x20-0x24, ... 0xB0-0xB3
  EXPECT_STREQ(gGenreDescription[0x1F], "Genre 1F");
  EXPECT_STREQ(gGenreDescription[0x18], "Adult Movie/Drama");
  EXPECT_STREQ(gGenreDescription[0x4B], "Martial Sports");
  EXPECT_STREQ(gGenreDescription[0xA7], "Gardening");
  EXPECT_STREQ(gGenreDescriptionAU[9], "Education/Information");
}

TEST_F(LanguageTest, GenreDescriptionsFromTheFile) {
  osdLanguage(2);
  put(kSettings, "epg-genre-descriptions.lng",
      "de_12=Abenteuer/Western/Krieg\r\nde_1f=Klein\r\nde_30=\r\nde_40=" + std::string(140, 's') +
          "\r\nde_au_30=Unterhaltung\r\nde_au_40=\r\nde_au_03=Falsch\r\nen_10=Film\r\n");
  loadGenre();
  char text[kGenreTextSize];
  EXPECT_STREQ(FindGenreDescription(0, 0, 0x21, 0, text), "Abenteuer/Western/Krieg");
  EXPECT_STREQ(gGenreDescription[0x1F], "Klein");           // key hex in any case
  EXPECT_STREQ(gGenreDescription[0x30], "Show/Game Show");  // empty: built-in
  // The 140-character value is cut to 127.
  EXPECT_EQ(std::string(gGenreDescription[0x40]), std::string(127, 's'));
  EXPECT_STREQ(gGenreDescription[0x10], "Movie/Drama");  // English keys are not read
  EXPECT_STREQ(FindGenreDescription(1, 0, 0x03, 0, text), "Unterhaltung");
  // The empty de_au_40 keeps the built-in Australian entry 4.
  EXPECT_STREQ(gGenreDescriptionAU[4], "Sport");
  EXPECT_STREQ(gGenreDescriptionAU[0], "");  // only level x 16 keys count
  const std::string text2 = log();
  EXPECT_NE(text2.find("Loading genre descriptions for language code 'de'."), std::string::npos);
  EXPECT_NE(text2.find("Loading AU genre descriptions for language code 'de'."), std::string::npos);
}

TEST_F(LanguageTest, GenreFileInTheAppFolderAndMissing) {
  // The first load finds no file and logs it; the second finds the file put into the app folder,
  // and without osdLanguage being set it reads the en_ key.
  loadGenre();
  EXPECT_NE(log().find("Unable to locate genre descriptions."), std::string::npos);
  put(kAppFolder, "epg-genre-descriptions.lng", "en_10=Film\r\n");
  loadGenre();
  EXPECT_STREQ(gGenreDescription[0x10], "Film");
  EXPECT_EQ(sim::currentDir(), "/ProgramFiles");
}

// ---- Start-up ----

TEST_F(LanguageTest, StartUpLoadsTheLanguage) {
  osdLanguage(3);
  put(kAppFolder, "Evlogue.ini", "LoggingLevel=2\r\n");
  put(kAppFolder, "Evlogue.lng", "it_078=S\xec\r\nen_079=No\r\n");
  put(kSettings, "epg-parental.lng", "it_018=VM18\r\n");
  // Start-up reads the settings, the Italian strings with English as the fallback (79 comes from
  // en_079), and the parental labels; no genre file exists, so that is logged.
  ASSERT_TRUE(startPlugin());
  EXPECT_STREQ(LangGetString(78), "S\xec");
  EXPECT_STREQ(LangGetString(79), "No");
  EXPECT_STREQ(gParental[18], "VM18");
  const std::string text = log();
  EXPECT_EQ(text.find("Language file not found"), std::string::npos);
  EXPECT_NE(text.find("Loading parental code descriptions for language code 'it'."),
            std::string::npos);
  EXPECT_NE(text.find("Unable to locate genre descriptions."), std::string::npos);
}

}  // namespace
