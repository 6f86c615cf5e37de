// evlg as a person runs it on a PC: on the receiver disk the default scenario
// leaves behind, and on damaged and awkward record files.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "capture/event_record.h"
#include "platform/tap_api.h"
#include "support/time.h"
#include "tests/testlib/sim_process.h"

namespace {

namespace fs = std::filesystem;

const std::string kBin = EVLOGUE_BIN_DIR;
// One folder per test program: CTest runs the tests side by side.
const std::string kOut = std::string(EVLOGUE_TEST_OUT) + "/evlg/" + std::to_string(getpid());
const std::string kDisk = kOut + "/sim/disk";
const std::string kEvlg = kDisk + "/ProgramFiles/Settings/Evlogue/0000001011.EVLG";
const std::string kInf = kDisk + "/DataFiles/Film.rec.inf";

struct ToolRun {
  int status;
  std::string out, err;
};

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Runs a shell command line, its output and errors kept apart.
ToolRun shell(const std::string& command) {
  const std::string out = kOut + "/run.out", err = kOut + "/run.err";
  const int raw = std::system(("(" + command + ") >" + out + " 2>" + err).c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(out), readFile(err)};
}

ToolRun evlg(const std::string& args) {
  return shell(kBin + "/evlg " + args);
}

std::string quoted(const std::string& path) {
  return "'" + path + "'";
}

class EvlgTool : public ::testing::Test {
 protected:
  // The receiver's disk after the default scenario: the film recorded with
  // the news, played back, its EVLG file processed (the first film record
  // flagged as a duplicate).
  static void SetUpTestSuite() {
    fs::remove_all(kOut);
    fs::create_directories(kOut);
    const SimRun run = runSimulator("--out " + kOut + "/sim");
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_TRUE(fs::exists(kEvlg));
  }

  static void TearDownTestSuite() {
    if (!::testing::UnitTest::GetInstance()->Failed()) fs::remove_all(kOut);
  }

  // A fresh folder for one test.
  std::string scratch() {
    const std::string dir =
        kOut + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
  }
};

TEST_F(EvlgTool, ShowListsTheFilmAndTheNews) {
  const ToolRun run = evlg("show " + quoted(kEvlg));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("3 records, 1 deleted"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("2026-12-12 20:15  20:45  0:30  1 Das Erste  Der Kurzfilm  Movie/Drama"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("2026-12-12 20:45  21:00  0:15  1 Das Erste  Tagesschau"),
            std::string::npos);
  // The duplicate film record only with --all, marked.
  EXPECT_EQ(run.out.find("del "), std::string::npos);
  const ToolRun all = evlg("show --all --details " + quoted(kEvlg));
  EXPECT_EQ(all.status, 0);
  EXPECT_NE(all.out.find("  0 del  2026-12-12 20:15"), std::string::npos) << all.out;
  EXPECT_NE(all.out.find("Description: Spielfilm, Deutschland 2026"), std::string::npos);
  EXPECT_NE(all.out.find("Text: Ein Abend am See."), std::string::npos);
}

// jq reads the document; its events are the kept records with the values of
// the records' fields (or all records with --all).
TEST_F(EvlgTool, JsonParsesWithJqAndHoldsTheWebReplysEvents) {
  const std::string filter =
      "[.content, .error_code, .archived, .count, ([.events[] | [.index, .deleted, .nextrecord, "
      ".sequence, .name, .chname, .starttime, .endtime, .genre_text, .parental_text, .lang]])] "
      "| tojson";
  const ToolRun kept = shell(kBin + "/evlg json " + quoted(kEvlg) + " | jq -r '" + filter + "'");
  ASSERT_EQ(kept.status, 0) << kept.err;
  EXPECT_EQ(kept.out,
            "[\"evlogue\",0,0,2,[[1,0,2,2,\"Der Kurzfilm\",\"Das Erste\",\"2026/12/12 "
            "20:15:00\",\"2026/12/12 20:45:00\",\"Movie/Drama\",\"PG\",\"deu\"],[2,0,1,3,"
            "\"Tagesschau\",\"Das Erste\",\"2026/12/12 20:45:00\",\"2026/12/12 "
            "21:00:00\",\"News/Current Affairs\",\"\",\"deu\"]]]\n");
  const ToolRun all = shell(kBin + "/evlg json --all " + quoted(kEvlg) +
                            " | jq -c '[.count, [.events[] | [.index, .deleted, .sequence]]]'");
  ASSERT_EQ(all.status, 0) << all.err;
  EXPECT_EQ(all.out, "[3,[[0,1,1],[1,0,2],[2,0,3]]]\n");
}

TEST_F(EvlgTool, XmltvPassesTvValidateFile) {
  const std::string dir = scratch();
  const ToolRun run = evlg("xmltv -o " + quoted(dir + "/guide.xml") + " " + quoted(kEvlg));
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string xml = readFile(dir + "/guide.xml");
  EXPECT_NE(xml.find("<programme start=\"20261212201500 +0100\" stop=\"20261212204500 +0100\" "
                     "channel=\"1.1101.28106.dvb\">"),
            std::string::npos)
      << xml;
  EXPECT_NE(xml.find("<title lang=\"deu\">Tagesschau</title>"), std::string::npos);
  EXPECT_NE(xml.find("<category lang=\"en\">Movie/Drama</category>"), std::string::npos);
  // The DTD from the package, not from the network.
  const ToolRun valid =
      shell("XMLTV_SUPPLEMENT=/usr/share/xmltv tv_validate_file " + quoted(dir + "/guide.xml"));
  EXPECT_EQ(valid.status, 0) << valid.out << valid.err;
  // An existing file is left alone without --force.
  const ToolRun again = evlg("xmltv -o " + quoted(dir + "/guide.xml") + " " + quoted(kEvlg));
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("exists; give --force"), std::string::npos);
}

// Texts from a broadcast may hold anything: markup characters, quotes,
// control bytes, a missing NUL. The documents stay well-formed.
TEST_F(EvlgTool, AwkwardTextsGiveValidXmltvAndJson) {
  const std::string dir = scratch();
  EventRecord r;
  evlgInitRecord(&r);
  const word mjd = TAP_MakeMjd(2027, 3, 28);
  r.sequence = 1;
  r.starttime = makeDwordTime(mjd, 1, 30);
  r.endtime = makeDwordTime(mjd, 3, 0);
  r.timezone = -210;
  r.duration = 90;
  std::strcpy(r.chname, "A&B \"TV\" <1>");
  std::memcpy(r.lang, "e\"n<", 4);
  std::strcpy(r.name, "Tom & Jerry <live> \x01\x0B\x1B[31m");
  std::memset(r.description, 'd', sizeof r.description);  // no NUL
  std::strcpy(r.text,
              "\x05"
              "Caf\xe9 \x8a zweite Zeile");
  r.genre = 0x21;
  r.parental = 30;
  const std::string file = dir + "/awkward.EVLG";
  writeFile(file, std::string(reinterpret_cast<const char*>(&r), sizeof r));

  ASSERT_EQ(evlg("xmltv -o " + quoted(dir + "/guide.xml") + " " + quoted(file)).status, 0);
  const ToolRun valid =
      shell("XMLTV_SUPPLEMENT=/usr/share/xmltv tv_validate_file " + quoted(dir + "/guide.xml"));
  EXPECT_EQ(valid.status, 0) << valid.out << valid.err << readFile(dir + "/guide.xml");
  const std::string xml = readFile(dir + "/guide.xml");
  EXPECT_NE(xml.find("start=\"20270328013000 -0330\""), std::string::npos) << xml;
  EXPECT_NE(xml.find("Tom &amp; Jerry &lt;live&gt;"), std::string::npos);
  EXPECT_NE(xml.find("<desc>Café \n zweite Zeile</desc>"), std::string::npos);
  EXPECT_EQ(xml.find('\x1b'), std::string::npos);

  const ToolRun json = shell(kBin + "/evlg json " + quoted(file) +
                             " | jq -r '.events[0] | [.chname, .lang, .name, (.description | "
                             "length)] | tojson'");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out,
            "[\"A&B \\\"TV\\\" <1>\",\"e\\\"n<\",\"Tom & Jerry <live> \\u000b\\u001b[31m\","
            "256]\n");
  const ToolRun show = evlg("show --details " + quoted(file));
  EXPECT_EQ(show.status, 0);
  EXPECT_EQ(show.out.find('\x1b'), std::string::npos);
}

// put stores the EVLG file in the .inf's block layout; get gives back its
// bytes. Nothing is replaced without --force, and a block that cannot be
// written leaves the old one.
TEST_F(EvlgTool, ArchivePutAndGetGiveBackTheBytes) {
  const std::string dir = scratch();
  const std::string inf = dir + "/Film.rec.inf", out = dir + "/Out.EVLG";
  fs::copy_file(kInf, inf);
  const std::string records = readFile(kEvlg);
  ASSERT_EQ(records.size(), 3u * kEvlgRecordSize);
  // The scenario archived the recording from the guide: start without the block.
  ToolRun run = evlg("archive rm " + quoted(inf));
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(fs::file_size(inf), 512000u);

  run = evlg("archive put " + quoted(inf) + " " + quoted(kEvlg));
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string archived = readFile(inf);
  ASSERT_EQ(archived.size(), 512000u + 12 + 12 + records.size());
  EXPECT_EQ(archived.substr(512000, 24),
            std::string("TFr+\x0c\0\0\0\x34\x68\0\0EVLGARCHIVE\0", 24));
  EXPECT_EQ(archived.substr(512024), records);

  run = evlg("archive get " + quoted(inf) + " " + quoted(out));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(readFile(out), records);
  EXPECT_EQ(
      evlg("show " + quoted(inf)).out.find("from the .inf's archive block") != std::string::npos,
      true);

  // What evlg did not create stays as it is.
  writeFile(out, "mine");
  run = evlg("archive get " + quoted(inf) + " " + quoted(out));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(readFile(out), "mine");
  EXPECT_EQ(evlg("archive get --force " + quoted(inf) + " " + quoted(out)).status, 0);
  EXPECT_EQ(readFile(out), records);

  const std::string oneRecord = records.substr(0, kEvlgRecordSize);
  writeFile(dir + "/one.EVLG", oneRecord);
  run = evlg("archive put " + quoted(inf) + " " + quoted(dir + "/one.EVLG"));
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("give --force to replace it"), std::string::npos);
  EXPECT_EQ(readFile(inf), archived);

  // Damaged records never reach the block.
  writeFile(dir + "/cut.EVLG", records.substr(0, 20000));
  EXPECT_EQ(evlg("archive put --force " + quoted(inf) + " " + quoted(dir + "/cut.EVLG")).status, 1);
  EXPECT_EQ(readFile(inf), archived);

  // A write that fails (the file may not grow so far) keeps the old block.
  const ToolRun failed = shell("trap '' XFSZ; ulimit -f 530; " + kBin +
                               "/evlg archive put --force " + quoted(inf) + " " + quoted(kEvlg));
  EXPECT_EQ(failed.status, 1) << failed.err;
  EXPECT_EQ(readFile(inf), archived);

  EXPECT_EQ(evlg("archive put --force " + quoted(inf) + " " + quoted(dir + "/one.EVLG")).status, 0);
  EXPECT_EQ(readFile(inf).substr(512024), oneRecord);
  EXPECT_EQ(evlg("archive rm " + quoted(inf)).status, 0);
  EXPECT_EQ(fs::file_size(inf), 512000u);
  EXPECT_EQ(evlg("archive rm " + quoted(inf)).status, 1);

  // A file that is not a .inf is never given a block.
  fs::copy_file(kEvlg, dir + "/Film.rec");
  run = evlg("archive put " + quoted(dir + "/Film.rec") + " " + quoted(kEvlg));
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(readFile(dir + "/Film.rec"), records);
}

struct Damage {
  const char* name;
  std::size_t cutTo;     ///< 0: the whole file
  std::size_t flipByte;  ///< byte that gets a bit flipped (0: none)
  char flipBit;
  const char* expected;  ///< part of the message
};

void PrintTo(const Damage& d, std::ostream* out) {
  *out << d.name;
}

const Damage kDamages[] = {
    {"cut_off", 20000, 0, 0, "size 20000 is not a whole number of 8892-byte records"},
    {"last_magic", 0, 2 * 8892 + 1, 1, "record 2: does not begin with \"EVLG\""},
    {"middle_magic", 0, 8892 + 3, 1, "record 1: does not begin with \"EVLG\""},
    {"version", 0, 8892 + 4, 1, "record 1: version 3, only version 2 is known"},
    {"chain", 0, 8892 + 60, 1, "record 1: kept, but its nextrecord is 3 instead of 2"},
    {"deleted_chained", 0, 60, 1, "record 0: deleted, but chained to record -2"},
    {"deleted_flag", 0, 58, 2, "record 0: deleted flag is 3, not 0 or 1"},
    {"name_padding", 0, 8892 + 106 + 255, 0x40,
     "record 1: name has bytes after its terminating NUL (byte 255)"},
    {"reserved", 0, 8892 + 8850, 0x10, "record 1: reserved byte 8850 is not zero"},
};

class EvlgCheckDamage : public EvlgTool, public ::testing::WithParamInterface<Damage> {};

TEST_P(EvlgCheckDamage, ReportsTheProblemAndExits1) {
  const Damage& d = GetParam();
  std::string bytes = readFile(kEvlg);
  if (d.cutTo != 0) bytes.resize(d.cutTo);
  if (d.flipByte != 0) bytes[d.flipByte] ^= d.flipBit;
  const std::string file = scratch() + "/damaged.EVLG";
  writeFile(file, bytes);
  const ToolRun run = evlg("check " + quoted(file));
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find(file + ": " + d.expected), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
  // The other commands refuse what the receiver would not load, and only that.
  const bool loads = run.err.find("will not load") == std::string::npos;
  EXPECT_EQ(evlg("show " + quoted(file)).status, loads ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, EvlgCheckDamage, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EvlgTool, CheckPassesTheScenariosFilesAndTheArchiveHoldsTheEvlgBytes) {
  const std::string inf = kDisk + "/DataFiles/Film.rec.inf";
  ToolRun run = evlg("check " + quoted(kEvlg) + " " + quoted(inf));
  EXPECT_EQ(run.status, 0) << run.err;  // the guide's Yellow key archived the recording
  EXPECT_NE(run.out.find(kEvlg + ": 3 records, no problems"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Film.rec.inf: 3 records, no problems"), std::string::npos) << run.out;

  const std::string out = scratch() + "/FromInf.EVLG";
  run = evlg("archive get " + quoted(inf) + " " + quoted(out));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(readFile(out), readFile(kEvlg));
}

TEST_F(EvlgTool, UsageErrorsExit2AndEveryCommandHasHelp) {
  for (const char* command : {"show", "json", "xmltv", "check", "archive"}) {
    const ToolRun help = evlg(std::string(command) + " --help");
    EXPECT_EQ(help.status, 0) << command;
    EXPECT_EQ(help.out.rfind(std::string("Usage: evlg ") + command, 0), 0u) << help.out;
  }
  EXPECT_EQ(evlg("--help").status, 0);
  for (const char* args : {"", "frobnicate", "show", "show --bogus x.EVLG", "json a b",
                           "archive get x.inf", "archive mv a b", "xmltv -o"}) {
    const ToolRun run = evlg(args);
    EXPECT_EQ(run.status, 2) << args;
    EXPECT_NE(run.err.find("evlg: "), std::string::npos) << args;
  }
  EXPECT_EQ(evlg("show " + quoted(kOut + "/missing.EVLG")).status, 1);
}

}  // namespace
