// "Logos.lil": built from the receiver's services, extended by addition
// files, and read by the lookup by channel ID.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "logos/logo_list.h"
#include "logos/logo_manager.h"
#include "sim/channels.h"
#include "sim/disk.h"
#include "sim/faults.h"
#include "sim/logo_pictures.h"
#include "tests/testlib/receiver_fixture.h"

namespace {

constexpr char kLogos[] = "/mnt/hd/ProgramFiles/Settings/Logos/";

// Each case is a raw list line and whether logoListParseLine accepts it. On acceptance, the key is
// the 16 hex digits after "0x" or "0X", lower-cased, and the value is lower-cased and ends before
// a CR. A line is refused without the prefix, with a non-hex digit, or with "=" anywhere but index
// 18.
TEST(LogoListLines, AdditionLinesAreRecognised) {
  const struct {
    const char* line;
    int ok;
    const char* key;
    const char* value;
  } cases[] = {
      {"0x00C00001041B6DCA=DasErste\r", 1, "00c00001041b6dca", "daserste"},
      {"0X00c00001041b6dca=zdf", 1, "00c00001041b6dca", "zdf"},
      {"0x00c00001041b6dca=", 1, "00c00001041b6dca", ""},
      {"0x00c00001041b6dc=zdf", 0, "", ""},   // "=" not at the 19th character
      {"0x00c00001041b6dcg=zdf", 0, "", ""},  // no channel ID
      {"0x00c0\r\n00001041b=zdf", 0, "", ""},
      {"00c00001041b6dca=zdf", 0, "", ""},  // no "0x"
      {"# 0x00c00001041b6dca=zdf", 0, "", ""},
      {"", 0, "", ""},
  };
  for (const auto& c : cases) {
    // 17 bytes hold exactly the 16 hex digits plus the terminator.
    char key[17] = "";
    char value[64] = "";
    const std::string line = c.line;
    EXPECT_EQ(logoListParseLine(line.c_str(), line.size(), key, value, sizeof value), c.ok)
        << c.line;
    if (c.ok) {
      EXPECT_STREQ(key, c.key);
      EXPECT_STREQ(value, c.value);
    }
  }
  // A long value is cut at the buffer.
  const std::string line = "0x0000000000000001=" + std::string(100, 'a');
  char key[17];
  char value[10];
  ASSERT_EQ(logoListParseLine(line.c_str(), line.size(), key, value, sizeof value), 1);
  EXPECT_STREQ(value, "aaaaaaaaa");
}

// Collects every (code, value) pair the manager's callback reports. It is cleared in SetUp so each
// test sees only its own reports.
std::vector<std::pair<int, int>> reports;
void noteReport(int code, int value) {
  reports.emplace_back(code, value);
}

class LogoListTest : public ReceiverTest {
 protected:
  void SetUp() override {
    ReceiverTest::SetUp();
    // Local time is 20:00 on a fixed day, so the "# Added" header written into the list is
    // predictable.
    receiver().settings.systemType = 5;
    sim::setLocalTime(static_cast<std::int64_t>(sim::mjdFromDate(2026, 12, 12)) * 86400 +
                      20 * 3600);
    // Channel IDs in the expected list combine the satellite's 192 (0x00c0), 0x0001, and the last
    // two channel numbers: 1051 = 0x041b and 28106 = 0x6dca give 00c00001041b6dca.
    sim::addSatellite(sim::SimSatellite{"Astra", 192});
    sim::addChannel(sim::kSvcTv, sim::SimChannel{"Das Erste", 1, 0, 1, 1051, 28106});
    sim::addChannel(sim::kSvcTv, sim::SimChannel{"ZDF", 2, 0, 1, 1079, 28006});
    // A radio service; its logo name gets the "r_" prefix seen in the expected list.
    sim::addChannel(sim::kSvcRadio, sim::SimChannel{"Bayern 3", 1, 0, 1, 1093, 28402});
    ASSERT_TRUE(startPlugin());
    reports.clear();
  }
  // LogoManager_Initialize leaves its callback in LogoManager_CB, so it is cleared here to keep
  // one test's noteReport from firing in the next.
  void TearDown() override {
    LogoManager_Cleanup();
    LogoManager_CB = nullptr;
    ReceiverTest::TearDown();
  }
  std::string list() { return diskFile(std::string(kLogos) + "Logos.lil"); }
};

TEST_F(LogoListTest, ListIsBuiltFromTheServicesOnce) {
  LogoManager_Initialize(noteReport);
  // The list is written with its channels in the order the services were added. A blank pair of
  // lines and a dated comment head the appended block.
  EXPECT_EQ(list(),
            "\r\n\r\n# Added 2026-12-12\r\n"
            "00c00001041b6dca=daserste\r\n"
            "00c0000104376d66=zdf\r\n"
            "00c0000104456ef2=r_bayern3\r\n");
  // Only the presence of the report (5, 3) is checked, not its position among the others.
  EXPECT_NE(std::find(reports.begin(), reports.end(), std::make_pair(5, 3)), reports.end());

  // A list that exists is not built again; a list that lacks a channel gets
  // only that one at the next build.
  const std::string before = list();
  LogoManager_Cleanup();
  LogoManager_Initialize(nullptr);
  EXPECT_EQ(list(), before);
  // The ZDF key is given in upper case. It must still match the service's lower-case ID, so only
  // Bayern 3 is missing and appended.
  ASSERT_TRUE(sim::writeDiskFile(std::string(kLogos) + "Logos.lil",
                                 "00c00001041b6dca=erste\r\n00C0000104376D66=zdf\r\n"));
  LogoManager_UpdateLIL();
  // Existing lines are kept untouched, including their original case. New entries go after them
  // under a fresh "# Added" block.
  EXPECT_EQ(list(),
            "00c00001041b6dca=erste\r\n00C0000104376D66=zdf\r\n"
            "\r\n\r\n# Added 2026-12-12\r\n00c0000104456ef2=r_bayern3\r\n");
}

TEST_F(LogoListTest, AListThatCannotBeReadIsLoggedAndNotAppendedTo) {
  // The list holds every channel; when it cannot be read it would look
  // empty, and every channel would be appended to it a second time.
  LogoManager_Initialize(nullptr);
  const std::string before = list();
  ASSERT_NE(before.find("r_bayern3"), std::string::npos);
  sim::Fault refused;
  refused.call = sim::SysCall::Open;
  // The next open after the ones counted so far is the one that fails, so only the open inside
  // LogoManager_UpdateLIL is refused.
  refused.nth = sim::sysCallCount(sim::SysCall::Open) + 1;
  refused.error = EACCES;
  sim::armFault(refused);
  LogoManager_UpdateLIL();
  // Failures are cleared before checking so that reading the list back is not refused too.
  sim::clearFaults();
  EXPECT_EQ(list(), before);
  EXPECT_NE(diskFile("/mnt/hd/ProgramFiles/Settings/QZLib.log")
                .find("LogoManager: cannot read Logos.lil."),
            std::string::npos);
}

TEST_F(LogoListTest, AdditionFilesAreMergedAndConsumed) {
  ASSERT_TRUE(sim::writeDiskFile(std::string(kLogos) + "Logos.lil",
                                 "# mine\r\n00c00001041b6dca=erste\r\n"));
  // A logo file is needed so the lookup builds Logo.cache; the test then deletes it to force a
  // second initialisation.
  sim::writeDiskFile(std::string(kLogos) + "trans-black/169/daserste.qtl",
                     sim::logoFileImage(4, 4, sim::logoPicture(4, 4, 0xFF1450A0, "")));
  ASSERT_NE(LogoManager_GetLogoByLogoName("daserste", 4, 0, 1), nullptr);
  const std::string cache = std::string(kLogos) + "Logo.cache";
  ASSERT_FALSE(diskFile(cache).empty());
  // The channel's entry is replaced, another one added, other lines ignored.
  ASSERT_TRUE(sim::writeDiskFile(std::string(kLogos) + "lil.add",
                                 "0x00C00001041B6DCA=DasErste\r\n"
                                 "junk line\r\n0x00c0000104376d66=zdf\n"));
  ::unlink(sim::hostPath(cache).c_str());  // so that the next lookup initialises again
  reports.clear();
  LogoManager_Initialize(noteReport);
  // The first report after a merge is (1, 0); the whole sequence is not compared.
  EXPECT_EQ(reports.front(), std::make_pair(1, 0));
  std::string left;
  // A merged addition file is deleted, so it is not applied again at the next start.
  EXPECT_FALSE(sim::readDiskFile(std::string(kLogos) + "lil.add", &left));
  const std::string merged = list();
  // Comment lines already in the list survive the merge.
  EXPECT_NE(merged.find("# mine"), std::string::npos);
  EXPECT_NE(merged.find("00c00001041b6dca=daserste"), std::string::npos);
  EXPECT_EQ(merged.find("=erste"), std::string::npos);
  EXPECT_NE(merged.find("00c0000104376d66=zdf"), std::string::npos);
  EXPECT_NE(LogoManager_GetLogoByChannelID(0x00c00001041b6dcaull, 4, 0, 1), nullptr);
}

}  // namespace
