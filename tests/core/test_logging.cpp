// Logging: the line format with the receiver's clock, the level filter, the
// console in pieces, the support library's own log, and clock times shown by
// the "Time Format" setting.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "config/clock_text.h"
#include "config/config_state.h"
#include "config/language_strings.h"
#include "config/settings.h"
#include "core/logging.h"
#include "platform/syslib.h"
#include "platform/tap_api.h"
#include "sim/disk.h"
#include "sim/receiver.h"
#include "sim/tap_table.h"
#include "support/dirstack.h"
#include "support/time.h"
#include "tests/testlib/receiver_fixture.h"

namespace {

// Every write to a console terminal, one entry per write call, seen through
// the system-library seam.
EvlSysLib gOriginal;
// Descriptors opened on a path under "/dev/pts/" and not yet closed; only writes to these
// descriptors are recorded.
std::set<int> gConsoleFds;
// One entry per write call rather than one per line, so a test can see how a long line was split
// across writes.
std::vector<std::string> gConsoleWrites;

// Forwards to the saved open first and records the descriptor only if that open succeeded and the
// path starts with the 9-byte prefix "/dev/pts/".
int watchingOpen(const char* path, int flags, int mode) {
  const int fd = gOriginal.open(path, flags, mode);
  if (fd >= 0 && path != nullptr && std::strncmp(path, "/dev/pts/", 9) == 0) gConsoleFds.insert(fd);
  return fd;
}
// The bytes are recorded before the real write is called, so an entry exists whatever that write
// returns.
std::int64_t watchingWrite(int fd, const void* buf, std::uint64_t size) {
  if (gConsoleFds.count(fd) != 0) gConsoleWrites.emplace_back(static_cast<const char*>(buf), size);
  return gOriginal.write(fd, buf, size);
}
// The descriptor is forgotten before the close, so a later open that reuses the same number for a
// file is not taken for the console.
int watchingClose(int fd) {
  gConsoleFds.erase(fd);
  return gOriginal.close(fd);
}

constexpr char kQZLibLog[] = "/mnt/hd/ProgramFiles/Settings/QZLib.log";

class LoggingTest : public ReceiverTest {
 protected:
  // The base fixture is set up before the seam table is saved, so TearDown restores the table as
  // the base left it. The clock is fixed at 2024-03-05 07:08:09, the time stamp every expected
  // line below begins with.
  void SetUp() override {
    ReceiverTest::SetUp();
    gOriginal = evlSysLib;
    gConsoleFds.clear();
    gConsoleWrites.clear();
    evlSysLib.open = watchingOpen;
    evlSysLib.write = watchingWrite;
    evlSysLib.close = watchingClose;
    setClock(2024, 3, 5, 7, 8, 9);
  }
  // The seam is restored before the base teardown runs, so the base fixture's own file work goes
  // through the unwatched functions.
  void TearDown() override {
    evlSysLib = gOriginal;
    ReceiverTest::TearDown();
  }

  // Local time is the day number times 86400 plus the seconds into the day; for 07:08:09 that adds
  // 7*3600 + 8*60 + 9 = 25689.
  static void setClock(int year, int month, int day, int hour, int minute, int second) {
    sim::setLocalTime(std::int64_t{sim::mjdFromDate(year, month, day)} * 86400 + hour * 3600 +
                      minute * 60 + second);
  }
  std::string console() {
    std::string text;
    for (const std::string& piece : gConsoleWrites) text += piece;
    return text;
  }
  // The log folder appears only once a line is written, so its absence shows that nothing was
  // logged to file.
  bool logFolderExists() {
    return std::filesystem::exists(sim::hostPath("/mnt/hd/ProgramFiles/Settings/Evlogue/Logs"));
  }
};

// With level 2, entries at levels 1 and 2 pass and 3 and 4 are dropped. File lines end in CR LF;
// console lines end in LF and carry "Evlogue: " after the time. The working directory must be the
// same after logging as before.
TEST_F(LoggingTest, LineFormatWithTheReceiverClock) {
  mValLogging = 2;
  sim::setCurrentDir("/DataFiles");
  LogWriteEntry(1, "Hello");
  setClock(2024, 12, 31, 23, 59, 58);
  LogPrintf(2, "Slot %d started.", 3);
  LogWriteEntry(3, "too detailed");
  LogPrintf(4, "polling");
  EXPECT_EQ(log(),
            "2024-03-05 07:08:09 Hello\r\n"
            "2024-12-31 23:59:58 Slot 3 started.\r\n");
  EXPECT_EQ(console(),
            "2024-03-05 07:08:09 Evlogue: Hello\n"
            "2024-12-31 23:59:58 Evlogue: Slot 3 started.\n");
  EXPECT_EQ(sim::currentDir(), "/DataFiles");
}

// At level 0 no call at any level creates the log folder or writes to the console; raising the
// level to 1 then does both.
TEST_F(LoggingTest, LevelZeroTouchesNothing) {
  mValLogging = 0;
  for (int level = 1; level <= 4; level++) {
    LogWriteEntry(level, "nothing");
    LogPrintf(level, "nothing %d", level);
  }
  EXPECT_FALSE(logFolderExists());
  EXPECT_TRUE(gConsoleWrites.empty());

  mValLogging = 1;
  LogWriteEntry(1, "something");
  EXPECT_TRUE(logFolderExists());
  EXPECT_FALSE(gConsoleWrites.empty());
}

// Starting the plugin writes at least one line, so an unchanged log afterwards shows that level 0
// suppressed the later calls.
TEST_F(LoggingTest, LevelZeroAfterStartUpLeavesTheLogAlone) {
  ASSERT_TRUE(startPlugin());
  const std::string before = log();
  ASSERT_FALSE(before.empty());
  mValLogging = 0;
  gConsoleWrites.clear();
  LogWriteEntry(1, "nothing");
  LogPrintf(1, "nothing");
  EXPECT_EQ(log(), before);
  EXPECT_TRUE(gConsoleWrites.empty());
}

// The console takes at most 510 bytes at a time; the file keeps one line.
TEST_F(LoggingTest, LongTextReachesTheConsoleInPieces) {
  // Expected writes: 20 bytes of time stamp and blank, 9 bytes of "Evlogue: ", the 1200 bytes as
  // 510 + 510 + 180, then the 1-byte newline.
  mValLogging = 1;
  std::string text(1200, ' ');
  for (std::size_t i = 0; i < text.size(); i++) text[i] = static_cast<char>('a' + i % 26);
  LogWriteEntry(1, text.c_str());

  std::vector<std::size_t> sizes;
  for (const std::string& piece : gConsoleWrites) sizes.push_back(piece.size());
  EXPECT_EQ(sizes, (std::vector<std::size_t>{20, 9, 510, 510, 180, 1}));
  ASSERT_EQ(gConsoleWrites.size(), 6u);
  EXPECT_EQ(gConsoleWrites[2] + gConsoleWrites[3] + gConsoleWrites[4], text);
  EXPECT_EQ(log(), "2024-03-05 07:08:09 " + text + "\r\n");
}

// At level 0 both entries reach the file, but only the level-1 entry reaches the console, prefixed
// "QZLIB - ". The general log folder stays absent, and a null format adds nothing.
TEST_F(LoggingTest, SupportLibraryLogIsWrittenAtEveryLevel) {
  mValLogging = 0;
  LogEntryQZLibPrintf(1, "Warning %d", 5);
  LogEntryQZLibPrintf(0, "quiet");
  EXPECT_EQ(diskFile(kQZLibLog),
            "2024-03-05 07:08:09 Warning 5\r\n"
            "2024-03-05 07:08:09 quiet\r\n");
  const std::string text = console();
  EXPECT_EQ(text.rfind("2024-03-05 07:08:09", 0), 0u) << text;
  EXPECT_NE(text.find("QZLIB - Warning 5\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("quiet"), std::string::npos) << text;
  EXPECT_FALSE(logFolderExists());
  const std::string written = diskFile(kQZLibLog);
  LogEntryQZLibPrintf(1, nullptr);
  EXPECT_EQ(diskFile(kQZLibLog), written);
}

// The whole settings folder is removed first; the entry must recreate it and still leave the
// working directory as it was.
TEST_F(LoggingTest, SupportLibraryLogMakesItsFolder) {
  std::filesystem::remove_all(sim::hostPath("/mnt/hd/ProgramFiles/Settings"));
  sim::setCurrentDir("/DataFiles");
  LogEntryQZLibPrintf(0, "made");
  EXPECT_EQ(diskFile(kQZLibLog), "2024-03-05 07:08:09 made\r\n");
  EXPECT_EQ(sim::currentDir(), "/DataFiles");
}

// A successful allocation writes nothing. Asking for 0x7FFFFFFF (2147483647) bytes fails and adds
// one warning that names the caller; the failing call with a null caller name adds no line.
TEST_F(LoggingTest, FailedAllocationIsReported) {
  void* block = TAP_MemAlloc_Chk("LoadRecords", 64);
  EXPECT_NE(block, nullptr);
  TAP_MemFree(block);
  EXPECT_EQ(diskFile(kQZLibLog), "");
  EXPECT_EQ(TAP_MemAlloc_Chk("LoadRecords", 0x7FFFFFFF), nullptr);
  EXPECT_EQ(TAP_MemAlloc_Chk(nullptr, 0x7FFFFFFF), nullptr);
  EXPECT_EQ(diskFile(kQZLibLog),
            "2024-03-05 07:08:09 TAP_MemAlloc_Chk Warning: TAP_MemAlloc(2147483647) returned NULL "
            "pointer @ LoadRecords\r\n");
}

// A line logged while the directory stack is full must neither pop a
// directory it did not push nor leave the caller in the log folder.
TEST_F(LoggingTest, FullDirectoryStackStaysBalanced) {
  // 16 pushes all succeed. After logging, exactly 16 pops succeed and the 17th returns 0, so the
  // logging calls left the stack as they found it.
  mValLogging = 1;
  for (int i = 0; i < 16; i++) ASSERT_EQ(HDD_TAP_PushDir(), 1);
  sim::setCurrentDir("/DataFiles");
  LogWriteEntry(1, "deep");
  LogEntryQZLibPrintf(0, "deep");
  EXPECT_EQ(sim::currentDir(), "/DataFiles");
  for (int i = 0; i < 16; i++) EXPECT_EQ(HDD_TAP_PopDir(), 1) << i;
  EXPECT_EQ(HDD_TAP_PopDir(), 0);
  EXPECT_NE(log().find(" deep\r\n"), std::string::npos);
}

// --- Clock times for display ---------------------------------------------------

TEST(TimeFormatDisplay, TwelveAndTwentyFourHours) {
  // Setting 1 gives 12-hour times: hour 0 shows as 12 with the AM suffix, hour 12 takes the PM
  // suffix, and the hour is not padded. Setting 0 gives two-digit 24-hour times. The day number
  // 60000 does not appear in the text.
  resetSettings();
  resetLanguageStrings();
  const struct {
    int setting;
    int hour;
    int minute;
    const char* text;
  } cases[] = {
      {1, 0, 5, "12:05am"},  {1, 12, 30, "12:30pm"}, {1, 11, 59, "11:59am"}, {1, 13, 7, "1:07pm"},
      {1, 23, 0, "11:00pm"}, {0, 0, 5, "00:05"},     {0, 12, 30, "12:30"},   {0, 23, 59, "23:59"},
  };
  for (const auto& c : cases) {
    mValTimeFormat = c.setting;
    EXPECT_STREQ(
        timeFormat(makeDwordTime(60000, static_cast<byte>(c.hour), static_cast<byte>(c.minute))),
        c.text)
        << c.setting << " " << c.hour << ":" << c.minute;
  }
  // The suffixes are the language's.
  std::strcpy(gAM, "vorm.");
  std::strcpy(gPM, "nachm.");
  mValTimeFormat = 1;
  EXPECT_STREQ(timeFormat(makeDwordTime(60000, 0, 5)), "12:05vorm.");
  EXPECT_STREQ(timeFormat(makeDwordTime(60000, 14, 5)), "2:05nachm.");
  // Both resets restore the defaults, so later tests do not see the replaced suffixes or the time
  // format.
  resetLanguageStrings();
  resetSettings();
}

}  // namespace
