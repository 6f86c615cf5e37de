// The simulated receiver as a program: the plug-in file it accepts, its exit
// statuses and messages for bad scenarios.
#include <gtest/gtest.h>
#include <sys/wait.h>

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

// The returned path is what the simulator puts in front of its "path:line: " messages, so tests
// search the output for that exact string.
std::string writeScenario(const std::string& name, const std::string& text) {
  return writeScenarioFile(kOut, name, text);
}

TEST(SimCli, BuiltPluginCarriesItsIdentificationBlocks) {
  sim::ElfFile elf;
  std::string error;
  // Every later check reads from elf, so a plug-in whose sections cannot be read stops the test
  // here.
  ASSERT_TRUE(sim::readElfSections(kBin + "/Evlogue.tap", &elf, &error)) << error;
  const struct {
    const char* section;
    // The expected text is only a prefix: the section may be longer, and every byte after the text
    // must be NUL.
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
    std::string data;
    ASSERT_TRUE(sim::readElfSection(elf, block.section, &data, &error)) << error;
    // For example, a want of "1.2a" (4 bytes) checked against a 16-byte section is padded with 12
    // NULs before comparing, so stray bytes after the text fail the test. The ASSERT_LE above must
    // come first, or resize would cut a too-long text and hide the mismatch.
    std::string want = block.content;
    ASSERT_LE(want.size(), data.size()) << block.section;
    want.resize(data.size(), '\0');
    EXPECT_EQ(data, want) << block.section;
  }
  // Sizes are checked against kIdentBlocks apart from the contents, so a block with the right text
  // but the wrong size still fails.
  for (const sim::IdentBlock& block : sim::kIdentBlocks)
    EXPECT_EQ(elf.sections[block.section].size, block.size) << block.section;
  std::string author;
  ASSERT_TRUE(sim::readElfSection(elf, "._tap_author_name", &author, &error)) << error;
  // Only the author block's first byte is checked; an empty section also fails, since author[0] on
  // an empty std::string yields its NUL terminator.
  EXPECT_NE(author[0], '\0');
}

TEST(SimCli, HelpExplainsTheOptions) {
  const SimRun run = runSimulator("--help");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.output.find("--scenario FILE"), std::string::npos);
  EXPECT_NE(run.output.find("--out DIR"), std::string::npos);
}

// Status 2 marks a scenario the simulator refuses, as against status 1 for a failed expectation.
// Each case is checked for the "path:line: " prefix and for its message separately.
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
      {"bad_time", "time 2026-13-01 10:00\n", 1, "not a date"},
      {"huge_year", "time 42542393-2-1 2:0\n", 1, "not a date from 1858-11-17 to 2038-04-22"},
      {"no_such_day", "\ntime 2026-02-29 10:00\n", 2, "not a date"},
      {"epg_huge_year", "epg 1 1 1 start=42542393-02-01T02:00 duration=5m\n", 1, "start is"},
      {"huge_duration", "advance 9223372036854775807d\n", 1, "advance DURATION"},
      {"long_duration", "advance 367d\n", 1, "advance DURATION"},
      {"put_escapes", "put /mnt/hd/../../escape.txt \"x\"\n", 1, "cannot write"},
      {"expect_escapes", "expect file /mnt/hd/DataFiles/../../x\n", 1, "not a path"},
      {"delete_escapes", "delete /mnt/hd/../x\n", 1, "delete PATH"},
      {"screenshot_escapes", "start\nscreenshot ../../x\n", 2, "screenshot NAME"},
      {"screenshot_folder", "start\nscreenshot a/b\n", 2, "screenshot NAME"},
      {"capture_escapes", "expect capture ../Film records=0\n", 1, "not a recording name"},
      {"missing_service", "channel tv \"Eins\" sid=1\nrecord start 0 tv 5 Film\n", 2,
       "the receiver has no TV service 5 (it has 1"},
      {"missing_radio", "channel tv \"Eins\" sid=1\ntimeshift start 0 radio 0\n", 2,
       "no radio service 0"},
  };
  for (const auto& c : cases) {
    const std::string path = writeScenario(c.name, c.text);
    // Each case gets its own output folder, so what one case leaves cannot affect the next.
    const SimRun run = runSimulator("--scenario " + path + " --out " + kOut + "/" + c.name);
    EXPECT_EQ(run.status, 2) << c.name << "\n" << run.output;
    const std::string where = path + ":" + std::to_string(c.line) + ": ";
    EXPECT_NE(run.output.find(where), std::string::npos) << c.name << "\n" << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << c.name << "\n" << run.output;
  }
}

TEST(SimCli, PathsOfAScenarioStayInsideTheOutputFolder) {
  const std::string out = kOut + "/escape/out";
  const std::string path = writeScenario("escape", "put /mnt/hd/../../escape.txt \"x\"\n");
  // A file left by an earlier run is removed first, so it cannot fail the check at 264.
  std::filesystem::remove(kOut + "/escape/escape.txt");
  EXPECT_EQ(runSimulator("--scenario " + path + " --out " + out).status, 2);
  // Both places the climbing path could land are checked: beside the output folder and inside it.
  EXPECT_FALSE(std::filesystem::exists(kOut + "/escape/escape.txt"));
  EXPECT_FALSE(std::filesystem::exists(out + "/escape.txt"));
}

TEST(SimCli, ScenarioThatIsNoFileOrHasNoStepsIsRefused) {
  const struct {
    const char* name;
    std::string path;
    const char* message;
  } cases[] = {
      {"folder", kOut, "is a folder, not a file"},
      {"empty", writeScenario("empty", ""), "has no steps"},
      {"comments", writeScenario("comments", "# nothing yet\n\n   \n"), "has no steps"},
      {"missing", kOut + "/no-such.scn", "cannot read the scenario"},
  };
  for (const auto& c : cases) {
    const SimRun run =
        runSimulator("--scenario " + c.path + " --out " + kOut + "/nosteps-" + c.name);
    EXPECT_EQ(run.status, 2) << c.name << "\n" << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << c.name << "\n" << run.output;
  }
}

// The output folder is emptied only when the simulator made it; anything else
// it is given stays exactly as it was.
TEST(SimCli, OutputFolderIsEmptiedOnlyWhenTheSimulatorMadeIt) {
  namespace fs = std::filesystem;
  const std::string base = kOut + "/outdir";
  // Starting from remove_all gives every run the same layout: a foreign folder holding a file, a
  // plain file and an empty folder.
  fs::remove_all(base);
  fs::create_directories(base + "/foreign");
  std::ofstream(base + "/foreign/keep.txt") << "mine";
  std::ofstream(base + "/afile") << "mine too";
  fs::create_directories(base + "/empty");
  const std::string scenario = writeScenario("outdir", "start\n");
  auto run = [&](const std::string& out) {
    return runSimulator("--scenario " + scenario + " --out " + out);
  };

  SimRun r = run(base + "/foreign");
  EXPECT_EQ(r.status, 2) << r.output;
  EXPECT_NE(r.output.find("it is not empty and evlogue-sim did not make it"), std::string::npos)
      << r.output;
  // 4 bytes is "mine", so the refused folder's file is untouched, and no disk folder was built in
  // it.
  EXPECT_EQ(fs::file_size(base + "/foreign/keep.txt"), 4u);
  EXPECT_FALSE(fs::exists(base + "/foreign/disk"));

  r = run(base + "/afile");
  EXPECT_EQ(r.status, 2) << r.output;
  EXPECT_NE(r.output.find("it is a file, not a folder"), std::string::npos) << r.output;
  EXPECT_TRUE(fs::is_regular_file(base + "/afile"));
  // 8 bytes is "mine too": the plain file was neither replaced by a folder nor truncated.
  EXPECT_EQ(fs::file_size(base + "/afile"), 8u);

  // An empty folder and a new one are taken and marked; a marked one is emptied.
  for (const std::string& out : {base + "/empty", base + "/new/deeper"}) {
    // The first run marks the folder and builds the disk. The second run finds the mark and
    // empties the folder, so stale.txt goes. The "new/deeper" case shows that missing parent
    // folders are created.
    r = run(out);
    EXPECT_EQ(r.status, 0) << out << "\n" << r.output;
    EXPECT_TRUE(fs::exists(out + "/.evlogue-sim-output")) << out;
    EXPECT_TRUE(fs::exists(out + "/disk/DataFiles")) << out;
    std::ofstream(out + "/stale.txt") << "from the last run";
    r = run(out);
    EXPECT_EQ(r.status, 0) << out << "\n" << r.output;
    EXPECT_FALSE(fs::exists(out + "/stale.txt")) << out;
  }
}

// A file-size limit of 8 KiB lets the run write its small files but not the
// screenshot (about 13 KB): the run must fail, naming the line.
TEST(SimCli, ScreenshotThatCannotBeWrittenStopsTheRun) {
  const std::string path = writeScenario("shot", "start\nscreenshot picture\n");
  // No font files on this disk: they are larger than the limit that stops the screenshot.
  const std::string noFonts = kOut + "/shot-no-fonts";
  std::filesystem::create_directories(noFonts);
  // trap '' XFSZ makes the shell ignore the signal sent when a write passes the limit, and exec
  // keeps that for the simulator, so the write fails with an error the simulator can report rather
  // than killing the process. exec also makes pclose report the simulator's own status, and 2>&1
  // captures its messages.
  const std::string command = "bash -c \"trap '' XFSZ; ulimit -f 8; exec " + kBin +
                              "/evlogue-sim --scenario " + path + " --fonts " + noFonts +
                              " --out " + kOut + "/shot\" 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  const int raw = pclose(pipe);
  // pclose returns a wait status. WIFEXITED fails if the process died by a signal, which an
  // unignored XFSZ would cause.
  ASSERT_TRUE(WIFEXITED(raw)) << output;
  EXPECT_EQ(WEXITSTATUS(raw), 2) << output;
  EXPECT_NE(output.find(path + ":2: screenshot not saved: cannot write"), std::string::npos)
      << output;
  // A screenshot that could not be written leaves no partial file behind.
  EXPECT_FALSE(std::filesystem::exists(kOut + "/shot/screenshots/01-picture.png"));
}

// Status 1 is for a scenario that ran but whose expectation did not hold; the message quotes the
// text the log lacks.
TEST(SimCli, FailedExpectationGivesStatus1) {
  const std::string path = writeScenario("failing", "start\nexpect log \"never written\"\n");
  const SimRun run = runSimulator("--scenario " + path + " --out " + kOut + "/failing");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find(path + ":2: expectation failed: the log lacks \"never written\""),
            std::string::npos)
      << run.output;
}

TEST(SimCli, ANameTooLongForTheDiskNamesNoFile) {
  // A name of more than 255 bytes cannot be looked up on the disk at all.
  const std::string name = "/mnt/hd/DataFiles/" + std::string(300, 'a') + ".rec";
  const std::string absent = writeScenario("long_absent", "expect no-file " + name + "\n");
  EXPECT_EQ(runSimulator("--scenario " + absent + " --out " + kOut + "/long_absent").status, 0);
  const std::string present = writeScenario("long_present", "expect file " + name + "\n");
  // The too-long name is treated as absent: "expect no-file" passes with 0, and "expect file"
  // fails with 1 rather than being refused with 2.
  const SimRun run = runSimulator("--scenario " + present + " --out " + kOut + "/long_present");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find(name + " does not exist"), std::string::npos) << run.output;
}

TEST(SimCli, MissingFirmwareDatIsReportedAsNotResident) {
  // The firmware file is set missing before start; "expect unloaded" passes, so the status is 0,
  // yet the output still reports that the plug-in did not stay resident.
  const std::string path =
      writeScenario("no_dat", "set firmware-dat missing\nstart\nexpect unloaded\n");
  const SimRun run = runSimulator("--scenario " + path + " --out " + kOut + "/no_dat");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("the plug-in did not stay resident"), std::string::npos) << run.output;
}

TEST(SimCli, RefusesAFileWithoutIdentificationBlocks) {
  // The test program itself is an ELF file without the blocks.
  const std::string path = writeScenario("refuse", "start\n");
  // --tap points at the simulator binary, an ELF file that has none of the identification
  // sections.
  const SimRun run = runSimulator("--scenario " + path + " --out " + kOut + "/refuse --tap " +
                                  kBin + "/evlogue-sim");
  EXPECT_EQ(run.status, 2) << run.output;
  EXPECT_NE(run.output.find("is not a plug-in: it has no ._tap_header section"), std::string::npos)
      << run.output;
}

TEST(SimCli, DefaultScenarioIsDeterministic) {
  // diskOf joins each regular file's path, relative to its output folder, with its bytes, so det1
  // and det2 differ only in content, not in their folder names.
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
  // Requiring the log file first keeps two empty disks from passing as equal.
  EXPECT_NE(first.find("Evlogue.log"), std::string::npos);
  EXPECT_EQ(first, diskOf(kOut + "/det2"));
}

}  // namespace
