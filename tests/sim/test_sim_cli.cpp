// The simulated receiver as a program: the plug-in file it accepts, its exit
// statuses and messages for bad scenarios.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "sim/elf_sections.h"
#include "sim/plugin.h"
#include "tests/testlib/sim_process.h"

namespace {

const std::string kBin = EVLOGUE_BIN_DIR;
const std::string kOut = std::string(EVLOGUE_TEST_OUT) + "/cli";

std::string writeScenario(const std::string& name, const std::string& text) {
  return writeScenarioFile(kOut, name, text);
}

TEST(SimCli, BuiltPluginCarriesItsIdentificationBlocks) {
  sim::ElfFile elf;
  std::string error;
  ASSERT_TRUE(sim::readElfSections(kBin + "/Evlogue.tap", &elf, &error)) << error;
  const struct {
    const char* section;
    std::string content;  // NUL-padded to the block's size
  } blocks[] = {
      {"._tap_header", std::string("TFAPMIPS\x10\0\0\0", 12)},
      {"._tap_id", std::string("\x0A\x4C\x56\x45", 4)},
      {"._tap_program_name", "Evlogue 1.2a"},
      {"._tap_program_version", "1.2a"},
      {"._tap_description", "Save EPG information for all recorded programmes."},
      {"._tap_etcinfo", "Mar 31 2015"},
  };
  for (const auto& block : blocks) {
    ASSERT_EQ(elf.sections.count(block.section), 1u) << block.section;
    const std::string& data = elf.sections[block.section];
    std::string want = block.content;
    ASSERT_LE(want.size(), data.size()) << block.section;
    want.resize(data.size(), '\0');
    EXPECT_EQ(data, want) << block.section;
  }
  for (const sim::IdentBlock& block : sim::kIdentBlocks)
    EXPECT_EQ(elf.sections[block.section].size(), block.size) << block.section;
  EXPECT_NE(elf.sections["._tap_author_name"][0], '\0');
}

TEST(SimCli, HelpExplainsTheOptions) {
  const SimRun run = runSimulator("--help");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.output.find("--scenario FILE"), std::string::npos);
  EXPECT_NE(run.output.find("--out DIR"), std::string::npos);
}

TEST(SimCli, BadScenarioLinesNameFileAndLineWithStatus2) {
  const struct {
    const char* name;
    const char* text;
    int line;
    const char* message;
  } cases[] = {
      {"unknown_step", "start\nfly away\n", 2, "unknown step 'fly'"},
      {"bad_duration", "# comment\n\nadvance soon\n", 3, "advance DURATION"},
      {"unknown_key", "key Teleport\n", 1, "unknown key 'Teleport'"},
      {"unterminated", "expect log \"half\n", 1, "unterminated quoted text"},
      {"bad_hex_escape", "start\nexpect log \"a\\x]z\"\n", 2, "\\x must be followed by two"},
      {"short_hex_escape", "expect log \"a\\x4\"\n", 1, "\\x must be followed by two"},
      {"late_setting", "start\nset model 5\n", 2, "must come before the plug-in starts"},
      {"bad_time", "time 2026-13-01 10:00\n", 1, "time YYYY-MM-DD"},
  };
  for (const auto& c : cases) {
    const std::string path = writeScenario(c.name, c.text);
    const SimRun run = runSimulator("--scenario " + path + " --out " + kOut + "/" + c.name);
    EXPECT_EQ(run.status, 2) << c.name << "\n" << run.output;
    const std::string where = path + ":" + std::to_string(c.line) + ": ";
    EXPECT_NE(run.output.find(where), std::string::npos) << c.name << "\n" << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << c.name << "\n" << run.output;
  }
}

TEST(SimCli, FailedExpectationGivesStatus1) {
  const std::string path = writeScenario("failing", "start\nexpect log \"never written\"\n");
  const SimRun run = runSimulator("--scenario " + path + " --out " + kOut + "/failing");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find(path + ":2: expectation failed: the log lacks \"never written\""),
            std::string::npos)
      << run.output;
}

TEST(SimCli, MissingFirmwareDatIsReportedAsNotResident) {
  const std::string path =
      writeScenario("no_dat", "set firmware-dat missing\nstart\nexpect unloaded\n");
  const SimRun run = runSimulator("--scenario " + path + " --out " + kOut + "/no_dat");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("the plug-in did not stay resident"), std::string::npos) << run.output;
}

TEST(SimCli, RefusesAFileWithoutIdentificationBlocks) {
  // The test program itself is an ELF file without the blocks.
  const std::string path = writeScenario("refuse", "start\n");
  const SimRun run = runSimulator("--scenario " + path + " --out " + kOut + "/refuse --tap " +
                                  kBin + "/evlogue-sim");
  EXPECT_EQ(run.status, 2) << run.output;
  EXPECT_NE(run.output.find("is not a plug-in: it has no ._tap_header section"), std::string::npos)
      << run.output;
}

TEST(SimCli, DefaultScenarioIsDeterministic) {
  auto diskOf = [](const std::string& out) {
    std::ostringstream all;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(out + "/disk")) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      all << entry.path().lexically_relative(out).string() << "\n" << in.rdbuf() << "\n";
    }
    return all.str();
  };
  ASSERT_EQ(runSimulator("--out " + kOut + "/det1").status, 0);
  ASSERT_EQ(runSimulator("--out " + kOut + "/det2").status, 0);
  const std::string first = diskOf(kOut + "/det1");
  EXPECT_NE(first.find("Evlogue.log"), std::string::npos);
  EXPECT_EQ(first, diskOf(kOut + "/det2"));
}

}  // namespace
