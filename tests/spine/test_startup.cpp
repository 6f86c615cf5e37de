// Start-up: the start message, the firmware description file and residency.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "platform/tap_api.h"
#include "sim/disk.h"
#include "sim/setup.h"
#include "support/firmware_dat.h"
#include "tests/testlib/receiver_fixture.h"

namespace {

class StartupTest : public ReceiverTest {};

TEST_F(StartupTest, ValidFirmwareDatKeepsPluginResident) {
  // 0x1234 is 4660 in decimal, the number the start message must show after sysID.
  receiver().settings.modelId = 0x1234;
  receiver().settings.systemType = 7;
  ASSERT_TRUE(startPlugin());
  EXPECT_NE(log().find(" Evlogue starting, v1.2a. sysID = 4660.\r\n"), std::string::npos) << log();
  // Every failure message below names FirmwareTMS.dat, so its absence shows the file was accepted.
  EXPECT_EQ(log().find("FirmwareTMS.dat"), std::string::npos);
  EXPECT_EQ(GetSystemType(), 7u);
}

struct BadDatCase {
  const char* name;
  sim::FirmwareDatKind kind;
  std::string image;  // written instead when not empty
};

// GoogleTest prints parameters through this overload, so failures show the case's name instead of
// the bytes of its image.
void PrintTo(const BadDatCase& c, std::ostream* out) {
  *out << c.name;
}

class BadFirmwareDatTest : public ReceiverTest, public ::testing::WithParamInterface<BadDatCase> {};

TEST_P(BadFirmwareDatTest, LogsEightLanguagesAndUnloads) {
  receiver().settings.firmwareDat = GetParam().kind;
  if (!GetParam().image.empty()) {
    // With the kind Missing, the bytes written here at the file's disk path are the only
    // description file offered.
    receiver().settings.firmwareDat = sim::FirmwareDatKind::Missing;
    ASSERT_TRUE(
        sim::writeDiskFile("/mnt/hd/ProgramFiles/Settings/FirmwareTMS.dat", GetParam().image));
  }
  EXPECT_FALSE(startPlugin());
  const std::string text = log();
  // The Swedish line is split after \xe4 because d is a hex digit and would otherwise be taken
  // into the escape.
  const char* lines[] = {"FirmwareTMS.dat not found! Exiting.",
                         "FirmwareTMS.dat nicht gefunden! Verlassen.",
                         "FirmwareTMS.dat introuvable! Sortie.",
                         "FirmwareTMS.dat niet gevonden! Verlaten.",
                         "FirmwareTMS.dat que no se encuentra! Salida.",
                         "FirmwareTMS.dat ikke funnet! Spennende.",
                         "FirmwareTMS.dat hittades inte! Utr\xe4"
                         "der.",
                         "FirmwareTMS.dat non trovata! Uscita."};
  std::size_t at = 0;
  for (const char* line : lines) {
    const std::size_t found = text.find(std::string(line) + "\r\n", at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << text;
    // The next search starts where this line began, so a message found only before its predecessor
    // fails as out of order.
    at = found;
  }
  // Nothing is delivered to a plug-in that did not stay resident.
  EXPECT_EQ(event(EVT_TMSCommander, 3, 0), 3u);
}

// Keeps the valid magic and sets byte 8 to 1, so only the word at offset 8 is wrong.
std::string nonZeroWordAt8() {
  std::string image = sim::firmwareDatImage();
  image[8] = 1;
  return image;
}

// The empty case writes one zero byte because an empty image means nothing is written at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadFirmwareDatTest,
    ::testing::Values(BadDatCase{"missing", sim::FirmwareDatKind::Missing, ""},
                      BadDatCase{"wrong_magic", sim::FirmwareDatKind::Invalid, ""},
                      BadDatCase{"word8_not_zero", sim::FirmwareDatKind::Missing, nonZeroWordAt8()},
                      BadDatCase{"empty", sim::FirmwareDatKind::Missing, std::string(1, '\0')}),
    [](const auto& info) { return std::string(info.param.name); });

// The file is judged by its magic and word 8; a record count beyond the
// file is cut to the whole records it holds.
TEST_F(ReceiverTest, ARecordCountBeyondTheFileIsCutToTheRecordsPresent) {
  receiver().settings.firmwareDat = sim::FirmwareDatKind::Missing;
  std::string image = sim::firmwareDatImage();
  // 1000 goes in host byte order over the dword at offset 12, while the image still holds one
  // record.
  const dword claimed = 1000;
  std::memcpy(&image[12], &claimed, sizeof claimed);  // the model's record is there, 999 are not
  ASSERT_TRUE(sim::writeDiskFile("/mnt/hd/ProgramFiles/Settings/FirmwareTMS.dat", image));
  EXPECT_TRUE(startPlugin());
  const byte* first = nullptr;
  const byte* end = nullptr;
  ASSERT_EQ(LoadFirmwareDat(nullptr, &first, &end), 1);
  // Integer division keeps whole records only: a header plus one and a half records would give a
  // span of exactly one record.
  EXPECT_EQ(end - first, static_cast<std::ptrdiff_t>(image.size() - kFirmwareDatHeaderSize) /
                             kFirmwareDatRecordSize * kFirmwareDatRecordSize);
  EXPECT_NE(FirmwareDatFindModel(), nullptr);
  EXPECT_EQ(GetSystemType(), 5u);

  // A file that holds only part of its one record starts too, without a model.
  resetPlugin();
  std::string cut = sim::firmwareDatImage();
  cut.resize(200);
  ASSERT_TRUE(sim::writeDiskFile("/mnt/hd/ProgramFiles/Settings/FirmwareTMS.dat", cut));
  ASSERT_EQ(LoadFirmwareDat(nullptr, &first, &end), 1);
  // An empty span means zero whole records, yet loading still returns 1.
  EXPECT_EQ(end, first);
  EXPECT_EQ(FirmwareDatFindModel(), nullptr);
}

}  // namespace
