// Hostile input from outside, through the plug-in's real entry points: web
// front end requests through `TMA1_Handler` (event 0x0C01), inter-plug-in
// request blocks (event 0x0C00), damaged EVLG files and `.inf` block chains
// read by the loader on a web request, EPG texts with every character-table
// selector and broken UTF-8 captured from a recording, and damaged font, logo
// cache and language files. Each must give a valid JSON reply or a clear log
// line, never a crash, and change no file it should not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "capture/event_record.h"
#include "config/lang_file.h"
#include "config/settings.h"
#include "core/globals.h"
#include "external/ip_protocol.h"
#include "external/web_request.h"
#include "logos/logo_manager.h"
#include "overlay/display.h"
#include "overlay/overlay_keys.h"
#include "overlay/popdown.h"
#include "platform/keys.h"
#include "playback/loader.h"
#include "sim/arena.h"
#include "sim/logo_pictures.h"
#include "sim/player.h"
#include "sim/plugin.h"
#include "spine/tap_entry.h"
#include "tests/capture/capture_fixture.h"
#include "tests/playback/loader_fixture.h"
#include "tests/testlib/json_check.h"
#include "tests/testlib/sim_process.h"

namespace fs = std::filesystem;

namespace {

using loadertest::record;

// Every file of the receiver's disk but the plug-in's logs, by path: whole,
// or for a media file (larger than 4 MB) its size and first 64 KB.
using Disk = std::map<std::string, std::string>;

std::string changes(const Disk& before, const Disk& after, const std::string& allowed = "") {
  std::string text;
  for (const auto& [path, content] : after) {
    const auto old = before.find(path);
    if (old == before.end())
      text += "new " + path + "; ";
    else if (old->second != content && path != allowed)
      text += "changed " + path + "; ";
  }
  for (const auto& [path, content] : before)
    if (!after.count(path) && path != allowed) text += "removed " + path + "; ";
  return text;
}

Disk diskNow() {
  Disk files;
  const fs::path root = fs::path(sim::hostPath("/mnt/hd/DataFiles")).parent_path();
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || entry.path().string().find("/Logs/") != std::string::npos)
      continue;
    std::ifstream in(entry.path(), std::ios::binary);
    if (entry.file_size() <= (4u << 20)) {
      files[entry.path().string()].assign(std::istreambuf_iterator<char>(in), {});
      continue;
    }
    std::string head(64 * 1024, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    files[entry.path().string()] = std::to_string(entry.file_size()) + ":" + head;
  }
  return files;
}

char* arenaBytes(const std::string& bytes) {
  auto* p = static_cast<char*>(sim::arenaAlloc(bytes.size() + 1));
  std::memcpy(p, bytes.data(), bytes.size());
  p[bytes.size()] = '\0';
  return p;
}

// Hands a request to the plug-in as the front end does, with the body's
// stated length `stated` (its size when negative); the reply, released.
std::string askFrontEnd(const std::string& function, const std::string& body, long stated = -1) {
  auto* request = static_cast<TMA1Request*>(sim::arenaAlloc(sizeof(TMA1Request)));
  std::memset(request, 0, sizeof *request);
  request->function = ptrToWord(arenaBytes(function));
  request->post = ptrToWord(arenaBytes(body));
  request->postLength = static_cast<sdword>(stated < 0 ? static_cast<long>(body.size()) : stated);
  sim::deliverEvent(EVT_TMA1, ptrToWord(request), 0);
  EXPECT_EQ(request->status, kWebStatusDone);
  std::string reply;
  if (request->reply != 0)
    reply.assign(wordToPtr<const char>(request->reply), request->replyLength);
  request->status = kWebStatusRelease;
  sim::deliverEvent(EVT_TMA1, ptrToWord(request), 0);
  return reply;
}

class HostileInputTest : public loadertest::LoaderTest {
 protected:
  void SetUp() override {
    loadertest::LoaderTest::SetUp();
    mValLogging = 3;
  }

  Disk disk() { return diskNow(); }

  std::string ask(const std::string& function, const std::string& body, long stated = -1) {
    return askFrontEnd(function, body, stated);
  }

  // A recording Film of five processed records with texts.
  std::uint64_t film() {
    const std::uint64_t inode = makeRecording("Film", t(0), 100, 6000);
    std::vector<EventRecord> set;
    for (int i = 0; i < 5; i++) {
      set.push_back(record(t(20 * i), t(20 * i + 20), 1200 * i, 1200 * i, static_cast<word>(i + 1),
                           "Programme"));
      std::snprintf(set.back().text, sizeof set.back().text, "Text %d", i);
      set.back().nextrecord = i == 4 ? 0 : i + 1;
    }
    writeEvlg(inode, set);
    return inode;
  }

  int tried_ = 0;
};

std::string code(const std::string& reply) {
  const std::size_t at = reply.find("\"error_code\":");
  if (at == std::string::npos) return "";
  return reply.substr(at + 13, reply.find(',', at) - at - 13);
}

TEST_F(HostileInputTest, WebRequestsGetValidJsonAndChangeNothing) {
  film();
  const std::string big(100 * 1024, 'x');
  const std::string line10k(10 * 1024, 'y');
  const std::string line7k(7 * 1024, 'y');
  const std::string film = "dir=/DataFiles\nfile=Film.rec";
  const struct {
    const char* name;
    std::string body;
    long stated;       // -1: the body's size
    const char* code;  // the "error_code" for "getall"
  } cases[] = {
      {"a body of 100 KB", big, -1, "997"},
      {"a body of 100 KB stated shorter, no NUL within", big, 8000, "997"},
      {"a stated length past the body", film, 100000, "997"},
      {"a line of 10 KB", film + "\nfile=" + line10k, -1, "997"},
      {"a line of 7 KB is ignored whole", film + "\nfile=" + line7k, -1, "0"},
      {"a NUL inside the body ends it", std::string("dir=/DataFiles\0file=Film.rec", 28), -1,
       "999"},
      {"bad hex: letters", "dir=/DataFiles\nfile_hex=zzzz", -1, "2"},
      {"bad hex: odd length", "dir=/DataFiles\nfile_hex=46696C6D2", -1, "2"},
      {"bad hex: a NUL byte", "dir=/DataFiles\nfile_hex=0046", -1, nullptr},
      {"hex of the name", "dir=/DataFiles\nfile_hex=46696C6D2E726563", -1, "0"},
      {"hex of a climb out", "dir=/DataFiles\nfile_hex=2E2E2F2E2E2F6574632F706173737764", -1, "2"},
      {"a quote in the name", "dir=/DataFiles\nfile=F\"ilm.rec", -1, "2"},
      {"a backslash in the name", "dir=/DataFiles\nfile=Fi\\lm.rec\\", -1, "2"},
      {"control bytes in the name", "dir=/DataFiles\nfile=\x01\x02\x1b[2J\x7f", -1, "2"},
      {"invalid UTF-8 in the name", "dir=/DataFiles\nfile=\xff\xfe\xc3\x28\xe2\x82", -1, "2"},
      {"a quote and a backslash in the folder", "dir=/Data\"Fi\\les\nfile=Film.rec", -1, "2"},
      {"a folder that climbs out", "dir=/DataFiles/../../..\nfile=etc/passwd", -1, "2"},
      {"a folder that climbs out and back", "dir=/DataFiles/../DataFiles\nfile=Film.rec", -1, "2"},
      {"a name that climbs out and back", "dir=/DataFiles\nfile=../DataFiles/Film.rec", -1, "2"},
      {"hex of a name that climbs out and back",
       "dir=/DataFiles\nfile_hex=2E2E2F4461746146696C65732F46696C6D2E726563", -1, "2"},
      {"the settings named as a recording", "dir=/ProgramFiles/Settings/Evlogue\nfile=Evlogue.ini",
       -1, "2"},
      {"a huge inode", film + "\ninode=99999999999999", -1, "0"},
      {"a negative inode", film + "\ninode=-5", -1, "0"},
      {"lines without values", "=\n==\ndir\nfile\n\r\n\r\n", -1, "999"},
      {"only line ends", std::string(4000, '\n'), -1, "999"},
      {"keys repeated a thousand times",
       [] {
         std::string s;
         for (int i = 0; i < 1000; i++) s += "dir=/D\n";
         return s;
       }(),
       -1, "999"},
  };
  const char* functions[] = {"getall", "getlive", "archive"};
  for (const auto& c : cases) {
    for (const char* function : functions) {
      SCOPED_TRACE(std::string(c.name) + ", " + function);
      const Disk before = disk();
      const std::string reply = ask(function, c.body, c.stated);
      ++tried_;
      EXPECT_EQ(jsonProblem(reply), "") << reply.substr(0, 400);
      if (c.code && std::strcmp(function, "getall") == 0) {
        EXPECT_EQ(code(reply), c.code);
      }
      // Only an archive that succeeded writes, and only into Film's .inf.
      const std::string allowed = code(reply) == "0" && std::strcmp(function, "archive") == 0
                                      ? sim::hostPath("/mnt/hd/DataFiles/Film.rec.inf")
                                      : "";
      EXPECT_EQ(changes(before, disk(), allowed), "");
    }
  }
  // Hostile function names.
  for (const std::string& function : {std::string("get\"all\\"), std::string(""),
                                      std::string(10 * 1024, 'g'), std::string("\xff\x01")}) {
    const std::string reply = ask(function, film);
    ++tried_;
    EXPECT_EQ(jsonProblem(reply), "") << reply;
    EXPECT_EQ(code(reply), "998");
  }
  RecordProperty("hostile_web_requests", tried_);
  std::printf("hostile web requests: %d\n", tried_);
}

TEST_F(HostileInputTest, HostileRequestBlocksLeaveALogLineAndChangeNothing) {
  film();
  const std::string nameFull(256, 'N');
  const struct {
    const char* name;
    dword code;
    std::string file;  // 256 bytes copied as they are: no NUL when full
    std::string directory;
    dword inode;
    const char* line;  // the log line it must leave
  } cases[] = {
      {"code 2, the file name without its end", IP_ShowInfo, nameFull, "/mnt/hd/DataFiles", 0,
       "has a name without its end, refused."},
      {"code 17, the file name without its end", IP_PrepareArchive, nameFull, "/mnt/hd/DataFiles",
       0, "has a name without its end, refused."},
      {"code 17, the folder without its end", IP_PrepareArchive, "Film.rec.inf", nameFull, 0,
       "has a name without its end, refused."},
      {"code 2, both without their ends", IP_ShowInfo, nameFull, nameFull, 0xFFFFFFFF,
       "has a name without its end, refused."},
      {"code 17, a folder that climbs out", IP_PrepareArchive, "passwd",
       "/mnt/hd/DataFiles/../../../etc", 0xFFFFFFFF, "leads out of its folder, refused."},
      {"code 17, a folder that climbs out and back", IP_PrepareArchive, "Film.rec.inf",
       "/mnt/hd/DataFiles/../DataFiles", 0, "leads out of its folder, refused."},
      {"code 2, a name that climbs out and back", IP_ShowInfo, "../DataFiles/Film.rec.inf",
       "/mnt/hd/DataFiles", 0, "leads out of its folder, refused."},
      {"code 17, control bytes and invalid UTF-8", IP_PrepareArchive, "\x01\xff\"\\.inf",
       "/mnt/hd/DataFiles", 7, "to check archive file."},
      {"code 2, a name of the settings", IP_ShowInfo, "Evlogue.ini",
       "/mnt/hd/ProgramFiles/Settings/Evlogue", 0, "to display Info for iNode"},
  };
  int tried = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* block = static_cast<IpRequestBlock*>(sim::arenaAlloc(sizeof(IpRequestBlock)));
    block->requester = 0x50454552;
    block->inode = c.inode;
    std::memset(block->fileName, 0, sizeof block->fileName);
    std::memset(block->directory, 0, sizeof block->directory);
    std::memcpy(block->fileName, c.file.data(), std::min(c.file.size(), sizeof block->fileName));
    std::memcpy(block->directory, c.directory.data(),
                std::min(c.directory.size(), sizeof block->directory));
    const Disk before = disk();
    const std::size_t logged = log().size();
    event(kIpEvent, c.code, ptrToWord(block));
    ++tried;
    EXPECT_NE(log().find(c.line, logged), std::string::npos) << log().substr(logged);
    EXPECT_EQ(changes(before, disk()), "");
    EXPECT_EQ(gDisplayActive, 0);
  }
  // A request without a block.
  const std::size_t logged = log().size();
  event(kIpEvent, IP_PrepareArchive, 0);
  ++tried;
  EXPECT_NE(log().find("without a request block, ignored.", logged), std::string::npos);
  std::printf("hostile request blocks: %d\n", tried);
}

// Film's EVLG file damaged in many ways, each read by the loader on a
// "getall": a valid reply, and the EVLG file afterwards as it was, removed, or
// cut back to whole records that validate. No other file changes.
TEST_F(HostileInputTest, DamagedEvlgFilesGiveValidRepliesAndStaySound) {
  const std::uint64_t inode = film();
  const std::string evlg = loadertest::evlgPath(inode);
  const std::string good = diskFile(evlg);
  ASSERT_EQ(good.size(), 5u * kEvlgRecordSize);
  std::vector<std::pair<std::string, std::string>> variants;
  for (std::size_t size :
       {std::size_t{0}, std::size_t{1}, std::size_t{100}, std::size_t{kEvlgRecordSize - 1},
        std::size_t{kEvlgRecordSize + 1}, std::size_t{2 * kEvlgRecordSize + 4000}, good.size() - 1})
    variants.push_back({"cut to " + std::to_string(size), good.substr(0, size)});
  // One bit flipped: the magic, the version, and then a spread over the file.
  std::vector<std::size_t> flips = {0, 3, 4, 5, 4 * kEvlgRecordSize, 4 * kEvlgRecordSize + 4};
  for (std::size_t at = 7; at < good.size(); at += 997) flips.push_back(at);
  for (std::size_t at : flips) {
    std::string bytes = good;
    bytes[at] = static_cast<char>(bytes[at] ^ (1 << (at % 8)));
    variants.push_back({"bit flipped at " + std::to_string(at), bytes});
  }
  for (word version : {word{0}, word{1}, word{3}, word{0xFFFF}}) {
    std::string bytes = good;
    for (int r = 0; r < 5; r++)
      std::memcpy(&bytes[static_cast<std::size_t>(r) * kEvlgRecordSize + 4], &version, 2);
    variants.push_back({"version " + std::to_string(version), bytes});
  }
  variants.push_back({"another file's bytes", std::string(3 * kEvlgRecordSize, '\xA5')});
  for (const auto& [name, bytes] : variants) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(sim::writeDiskFile(evlg, bytes));
    const Disk before = disk();
    const std::size_t logged = log().size();
    const std::string reply = ask("getall", "dir=/DataFiles\nfile=Film.rec");
    EXPECT_EQ(jsonProblem(reply), "") << reply.substr(0, 400);
    const std::string after = diskFile(evlg);
    const bool removed = !fs::exists(sim::hostPath(evlg));
    EXPECT_TRUE(after == bytes || removed || evlgValidate(after.data(), after.size()) == kEvlgValid)
        << after.size() << " bytes";
    EXPECT_EQ(changes(before, disk(), sim::hostPath(evlg)), "");
    // A refusal names its reason in the log.
    if (code(reply) != "0") {
      const std::string added = log().substr(logged);
      bool named = false;
      for (const char* reason : {"ERROR - ", "First or last EVLG record invalid.",
                                 "unsupported version", "EVLG found with zero records."})
        named = named || added.find(reason) != std::string::npos;
      EXPECT_TRUE(named) << "refused without its reason: " << reply.substr(0, 200);
    }
  }
  std::printf("damaged EVLG files: %zu\n", variants.size());
}

// A recording without an EVLG file whose `.inf` carries block chains with
// sizes far beyond the file: the loader reads no block, replies with a
// valid refusal and changes nothing.
TEST_F(HostileInputTest, InfChainsWithHugeSizesChangeNothing) {
  makeRecording("Chain", t(0), 60, 3000);
  const std::string inf = std::string(loadertest::kDataFiles) + "Chain.rec.inf";
  std::string header = diskFile(inf);
  header.resize(512000, '\0');
  auto block = [](std::uint32_t nameLength, std::uint32_t payload, const std::string& name,
                  const std::string& bytes) {
    std::string b = "TFr+";
    b.append(reinterpret_cast<const char*>(&nameLength), 4);
    b.append(reinterpret_cast<const char*>(&payload), 4);
    return b + name + bytes;
  };
  const std::string name("EVLGARCHIVE\0", 12);
  const std::string records(2 * kEvlgRecordSize, '\0');
  const struct {
    const char* what;
    std::string tail;
  } cases[] = {
      {"a payload of 4 GiB", block(12, 0xFFFFFFFF, name, records)},
      {"a payload of 2 GiB", block(12, 0x7FFFFFFF, name, records)},
      {"a name of 4 GiB", block(0xFFFFFFFF, 12, name, records)},
      {"a name of 257 bytes", block(257, 0, std::string(257, 'E'), "")},
      {"a sound block, then a huge one",
       block(5, 3, std::string("Misc\0", 5), "abc") + block(12, 0xFFFFFFF0, name, records)},
      {"a payload that wraps the offset", block(12, 0xFFFFFFF4, name, "")},
      {"a chain of 5,000 empty blocks",
       [&] {
         std::string s;
         for (int i = 0; i < 5000; i++) s += block(2, 0, std::string("x\0", 2), "");
         return s + block(12, 0x80000000, name, "");
       }()},
  };
  int tried = 0;
  for (const auto& c : cases) {
    for (const char* function : {"getall", "archive"}) {
      SCOPED_TRACE(std::string(c.what) + ", " + function);
      ASSERT_TRUE(sim::writeDiskFile(inf, header + c.tail));
      const Disk before = disk();
      const std::string reply = ask(function, "dir=/DataFiles\nfile=Chain.rec");
      ++tried;
      EXPECT_EQ(jsonProblem(reply), "") << reply.substr(0, 400);
      EXPECT_NE(code(reply), "0");
      EXPECT_EQ(changes(before, disk()), "");
    }
  }
  std::printf("hostile .inf chains: %d\n", tried);
}

// EPG texts as broadcast: every character-table selector (0x10 with its two
// bytes, 0x1F with its encoding byte, and both cut short) and broken UTF-8.
// Each case is one programme of a recording, its name, description and both
// segments of its extended text; captured into the EVLG file, then read by
// the web front end's "getall" and shown in the guide one after the other.
// "" when `xml` is valid UTF-8 without control bytes other than tab and line
// ends (what an XML parser refuses); otherwise the first offending byte.
std::string xmlUtf8Problem(const std::string& xml) {
  std::string json = "\"";
  for (char c : xml) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 && b != '\t' && b != '\n' && b != '\r') return "control byte " + std::to_string(b);
    json += b < 0x20 || c == '"' || c == '\\' ? std::string(" ") : std::string(1, c);
  }
  return jsonProblem(json + "\"");
}

class HostileEpgTest : public CaptureTest {
 protected:
  void SetUp() override {
    CaptureTest::SetUp();
    putSettings("LoggingLevel=3\r\n");
  }
};

std::vector<std::pair<std::string, std::string>> hostileEpgTexts() {
  std::vector<std::pair<std::string, std::string>> cases;
  // Latin letters, ISO 6937 diacritics (one cut at the end), bytes of the
  // upper half, DVB control codes (emphasis, line break) and a lone 0xFF.
  const std::string body =
      "Abc \xC2"
      "e \xE9\xFC\xA4 \x86"
      "B\x87\x8A"
      "x \xFF\xC8";
  char hex[8];
  for (int selector = 0x01; selector <= 0x1F; selector++) {
    std::snprintf(hex, sizeof hex, "0x%02X", selector);
    cases.push_back(
        {std::string("selector ") + hex, std::string(1, static_cast<char>(selector)) + body});
  }
  for (int table = 0; table <= 0x10; table++) {
    std::snprintf(hex, sizeof hex, "%02X", table);
    cases.push_back({std::string("0x10 0x00 0x") + hex,
                     std::string("\x10\x00", 2) + static_cast<char>(table) + body});
  }
  const std::pair<std::string, std::string> more[] = {
      {"0x10 0xFF 0xFF", "\x10\xFF\xFF" + body},
      {"0x10 cut after one byte", std::string("\x10\x00", 2)},
      {"0x10 alone", "\x10"},
      {"0x1F with an encoding byte", "\x1F\x01" + body},
      {"0x1F alone", "\x1F"},
      {"0x11 (two-byte) of odd length",
       "\x11\x00"
       "A\x00"},
      {"0x11 with a lone surrogate", std::string("\x11\xD8\x00\x00"
                                                 "A",
                                                 5)},
      {"UTF-8 cut after the lead byte",
       "\x15"
       "ab\xC3"},
      {"UTF-8 cut in a three-byte form",
       "\x15"
       "ab\xE2\x82"},
      {"UTF-8 cut in a four-byte form",
       "\x15"
       "ab\xF0\x9F\x98"
       "cd"},
      {"UTF-8 overlong slash", "\x15\xC0\xAF\xE0\x80\xAF\xF0\x80\x80\xAF"},
      {"UTF-8 overlong NUL",
       "\x15"
       "a\xC0\x80"
       "b"},
      {"UTF-8 surrogates", "\x15\xED\xA0\x80\xED\xBF\xBF"},
      {"UTF-8 beyond U+10FFFF", "\x15\xF4\x90\x80\x80\xF8\x88\x80\x80\x80"},
      {"UTF-8 0xFE and 0xFF",
       "\x15\xFE\xFF\xFE"
       "x"},
      {"UTF-8 continuation bytes alone", "\x15\x80\x81\xBF"},
      {"broken UTF-8 without a selector", "ab\xC3\xED\xA0\x80\xFE\xFF\xC0\xAF"},
      {"a full name ending in a cut form", "\x15" + std::string(252, 'n') + "\xE2\x82"},
  };
  for (const auto& m : more) cases.push_back(m);
  return cases;
}

TEST_F(HostileEpgTest, EveryTableAndBrokenUtf8IsCapturedAndGivesValidJsonAndAGuide) {
  const auto cases = hostileEpgTexts();
  const int n = static_cast<int>(cases.size());
  // One programme every two minutes; the recording holds them all.
  for (int i = 0; i < n; i++) {
    sim::EpgEvent ev = event(2 * i, 2, "");
    ev.name = cases[static_cast<std::size_t>(i)].second.substr(0, 255);
    ev.description = cases[static_cast<std::size_t>(i)].second;
    ev.text = cases[static_cast<std::size_t>(i)].second + std::string(1, '\0') +
              cases[static_cast<std::size_t>(i)].second;
    addEvent(ev);
  }
  ASSERT_TRUE(startPlugin());
  const std::string media = record(0, 0, "Hostile", 2 * n + 1);
  advanceTo(2 * n + 2);
  // Each programme was captured, its texts as broadcast.
  const auto recs = recordsOf(media);
  std::set<dword> starts;
  for (const EventRecord& r : recs) starts.insert(r.starttime);
  EXPECT_EQ(static_cast<int>(starts.size()), n);
  // Names and descriptions are converted on capture, but UTF-8 (0x15) is
  // kept as broadcast, broken or not: whoever reads the records must cope.
  // The PC tool's JSON and XMLTV of the file are valid.
  const std::string evlgFile = sim::hostPath(pluginFile(infInode(media), ".EVLG"));
  std::string json, xmltv;
  EXPECT_EQ(
      runCommand(std::string(EVLOGUE_BIN_DIR) + "/evlg json --all " + evlgFile + " 2>&1", &json),
      0);
  EXPECT_EQ(jsonProblem(json), "") << json.substr(0, 400);
  EXPECT_EQ(runCommand(std::string(EVLOGUE_BIN_DIR) + "/evlg xmltv " + evlgFile + " 2>&1", &xmltv),
            0);
  EXPECT_EQ(xmlUtf8Problem(xmltv), "") << xmltv.substr(0, 400);

  // The extended text is kept as broadcast (converted when it is shown or
  // sent): its first segment, byte for byte.
  std::set<std::string> texts;
  for (const EventRecord& r : recs)
    texts.insert(std::string(r.text, strnlen(r.text, sizeof r.text)));
  for (const auto& [what, bytes] : cases)
    EXPECT_TRUE(texts.count(bytes.substr(0, bytes.find('\0')))) << what;

  const Disk before = diskNow();
  const std::string evlg = sim::hostPath(pluginFile(infInode(media), ".EVLG"));
  for (const char* function : {"getall", "getlive"}) {
    const std::string reply = askFrontEnd(function, "dir=/DataFiles\nfile=" + media);
    EXPECT_EQ(jsonProblem(reply), "") << function << ": " << reply.substr(0, 400);
    EXPECT_NE(reply.find("\"error_code\":0"), std::string::npos) << reply.substr(0, 400);
  }

  // The guide shows each programme's details in turn.
  std::string error;
  ASSERT_TRUE(sim::playerStart("/mnt/hd/DataFiles/" + media, &error)) << error;
  loaderOpenOverlay = displayEvLogue;
  ASSERT_EQ(checkPlayback(), 1);
  ASSERT_EQ(gDisplayActive, 1);
  for (int i = 0; i < static_cast<int>(recs.size()); i++) {
    keypressDisplayNext(0, 0, 0);
    keypressDisplayScrollDown(0, 0, 0);
  }
  keypressDisplayPopDown(RKEY_Exit, 0, 0);
  TAP_EventHandler(EVT_IDLE, 0, 0);
  ASSERT_TRUE(sim::playerStop(&error)) << error;
  // Only the EVLG file changes (the loader marks its records processed), and
  // the guide's logo list, logo cache and their log are made.
  auto withoutLogoFiles = [](Disk files) {
    for (auto it = files.begin(); it != files.end();)
      it = it->first.find("/Settings/Logos/") != std::string::npos ||
                   it->first.find("/QZLib.log") != std::string::npos
               ? files.erase(it)
               : std::next(it);
    return files;
  };
  EXPECT_EQ(changes(withoutLogoFiles(before), withoutLogoFiles(diskNow()), evlg), "");
  RecordProperty("hostile_epg_texts", n);
  std::printf("hostile EPG texts: %d\n", n);
}

// Damaged files the plug-in reads at start-up (the language files), when the
// guide opens (the logo cache) and when a menu opens (the font files): each is
// cut short, bit-flipped, or given header sizes far beyond the file. The
// plug-in logs what it refused, stays resident, and the guide, the web reply
// and the configuration screen still work.
enum class Loaded { AtStart, WithTheGuide, WithAMenu };

struct DamagedFile {
  const char* name;
  Loaded when;
  std::string path;  // on the receiver's disk
  std::string (*damage)(const std::string& good);
  const char* logLine;                // in "QZLib.log" or "Evlogue.log"; nullptr: none asked
  const char* firstString = nullptr;  // interface text 0 afterwards, when asked
};

constexpr char kLogoFolder[] = "/mnt/hd/ProgramFiles/Settings/Logos/";
constexpr char kFontFile[] = "/mnt/hd/ProgramFiles/Settings/Fonts/Calibri_14.ufnt";
constexpr char kLanguageFile[] = "/mnt/hd/ProgramFiles/Settings/Evlogue/Evlogue.lng";
constexpr char kGenreFile[] = "/mnt/hd/ProgramFiles/Settings/epg-genre-descriptions.lng";
constexpr char kParentalFile[] = "/mnt/hd/ProgramFiles/Settings/epg-parental.lng";

std::string flipEvery(const std::string& good, std::size_t step) {
  std::string bytes = good;
  for (std::size_t at = 3; at < bytes.size(); at += step)
    bytes[at] = static_cast<char>(bytes[at] ^ (1 << (at % 8)));
  return bytes;
}
std::string with32(std::string bytes, std::size_t at, std::uint32_t value) {
  if (bytes.size() >= at + 4) std::memcpy(&bytes[at], &value, 4);
  return bytes;
}
std::string everyByte() {
  std::string bytes;
  for (int i = 0; i < 256; i++) bytes += static_cast<char>(i);
  return bytes + bytes;
}

class DamagedFileTest : public loadertest::LoaderTest,
                        public ::testing::WithParamInterface<DamagedFile> {
 protected:
  // A fresh receiver with a recording of two programmes, the German menus, a
  // logo for the channel, the language files; the plug-in starts after the
  // file to test was damaged (when it is read at start-up).
  void SetUp() override {
    ReceiverTest::SetUp();
    mjd_ = static_cast<word>(sim::mjdFromDate(2026, 12, 12));
    sim::setLocalTime(static_cast<std::int64_t>(mjd_) * 86400 + 22 * 3600);
    receiver().settings.osdLanguage = 2;
    ASSERT_TRUE(sim::writeDiskFile(kLanguageFile,
                                   "; Evlogue auf Deutsch\r\nde_000=Sendung w\xe4hlen\r\n"
                                   "de_076=Startposition\\nmerken?\r\nde_007=Sonntag\r\n"));
    ASSERT_TRUE(sim::writeDiskFile(kGenreFile, "de_10=Spielfilm\r\nde_20=Nachrichten\r\n"));
    ASSERT_TRUE(sim::writeDiskFile(kParentalFile, "de_012=ab 12\r\nde_016=ab 16\r\n"));
    EventRecord film = record(t(0), t(30), 10, 1, 1, "Der Kurzfilm");
    film.genre = 0x10;
    film.parental = 12;
    EventRecord news = record(t(30), t(60), 3000, 1800, 2, "Tagesschau");
    news.genre = 0x20;
    inode_ = makeRecording("Film", t(0), 60, 6000);
    writeEvlg(inode_, {film, news});
    const DamagedFile& c = GetParam();
    if (c.when == Loaded::AtStart) damage(c);
    ASSERT_TRUE(startPlugin());
  }

  void damage(const DamagedFile& c) {
    const std::string good = diskFile(c.path);
    ASSERT_FALSE(good.empty()) << c.path;
    damaged_ = c.damage(good);
    ASSERT_TRUE(sim::writeDiskFile(c.path, damaged_));
  }

  std::string logs() { return log() + diskFile("/mnt/hd/ProgramFiles/Settings/QZLib.log"); }

  std::uint64_t inode_ = 0;
  std::string damaged_;
};

TEST_P(DamagedFileTest, IsLoggedAndThePlugInGoesOnWorking) {
  const DamagedFile& c = GetParam();
  if (c.when == Loaded::WithTheGuide) {
    // A good cache of one logo, then damaged under the plug-in's feet.
    ASSERT_TRUE(
        sim::writeDiskFile(std::string(kLogoFolder) + "trans-black/169/daserste.qtl",
                           sim::logoFileImage(4, 4, sim::logoPicture(4, 4, 0xFF1450A0, ""))));
    ASSERT_NE(LogoManager_GetLogoByLogoName("daserste", 4, 0, 1), nullptr);
    LogoManager_Cleanup();
    damage(c);
  }
  if (c.when == Loaded::WithAMenu) damage(c);
  const std::size_t logged = logs().size();
  EXPECT_TRUE(receiver().resident);

  // Every interface text is there, within its length, whatever the file held.
  for (int i = 0; i <= 90; i++) {
    const char* text = LangGetStringDefault(i, "x");
    ASSERT_NE(text, nullptr) << i;
    EXPECT_LE(std::strlen(text), 200u) << i;
  }
  // The web reply (with the genre and parental texts) is valid JSON.
  const std::string reply = askFrontEnd("getall", "dir=/DataFiles\nfile=Film.rec");
  EXPECT_EQ(jsonProblem(reply), "") << reply.substr(0, 400);
  EXPECT_NE(reply.find("\"count\":2"), std::string::npos) << reply.substr(0, 400);

  // The guide opens, shows both programmes and closes.
  std::string error;
  ASSERT_TRUE(sim::playerStart(std::string(loadertest::kDataFiles) + "Film.rec", &error)) << error;
  loaderOpenOverlay = displayEvLogue;
  ASSERT_EQ(checkPlayback(), 1);
  EXPECT_EQ(gDisplayActive, 1);
  keypressDisplayNext(0, 0, 0);
  keypressDisplayPopDown(RKEY_Exit, 0, 0);
  event(EVT_IDLE, 0, 0);
  ASSERT_TRUE(sim::playerStop(&error)) << error;

  // The configuration screen (the menu toolkit and its fonts) opens and closes.
  event(EVT_TMSCommander, 2, 0);
  EXPECT_EQ(gConfigActive, 1);
  event(EVT_KEY, RKEY_Exit, 0);
  event(EVT_KEY, RKEY_Exit | 0x02000000, 0);
  for (int i = 0; i < 20; i++) event(EVT_IDLE, 0, 0);
  EXPECT_EQ(gConfigActive, 0);
  EXPECT_TRUE(receiver().resident);

  if (c.logLine != nullptr) {
    const std::string added = logs();
    EXPECT_NE(added.find(c.logLine, c.when == Loaded::AtStart ? 0 : logged), std::string::npos)
        << added.substr(c.when == Loaded::AtStart ? 0 : logged);
  }
  if (c.when == Loaded::WithTheGuide) {
    // Rebuilt: the logo is there again.
    EXPECT_NE(LogoManager_GetLogoByLogoName("daserste", 4, 0, 1), nullptr);
  } else {
    // Fonts and language files are the user's: read, never changed.
    EXPECT_TRUE(diskFile(c.path) == damaged_);
  }
  // The lines of a language file that are whole still count.
  if (c.firstString != nullptr) {
    EXPECT_STREQ(LangGetStringDefault(0, "x"), c.firstString);
  }
}

const DamagedFile kDamagedFiles[] = {
    // The font of the menus' boxes and items; its header: "UFNT", the glyph
    // count, then the glyph table.
    {"font_empty", Loaded::WithAMenu, kFontFile, [](const std::string&) { return std::string(); },
     "FontManager UC: 'Calibri_14.ufnt' has invalid header"},
    {"font_cut_in_the_header", Loaded::WithAMenu, kFontFile,
     [](const std::string& g) { return g.substr(0, 6); },
     "FontManager UC: 'Calibri_14.ufnt' has invalid header"},
    {"font_cut_in_the_table", Loaded::WithAMenu, kFontFile,
     [](const std::string& g) { return g.substr(0, 200); }, "FontManager UC: 'Calibri_14.ufnt'"},
    {"font_cut_in_the_glyphs", Loaded::WithAMenu, kFontFile,
     [](const std::string& g) { return g.substr(0, g.size() / 2); },
     "FontManager UC: 'Calibri_14.ufnt'"},
    {"font_magic_flipped", Loaded::WithAMenu, kFontFile,
     [](const std::string& g) { return std::string("UFNX") + g.substr(4); },
     "FontManager UC: 'Calibri_14.ufnt' has invalid header"},
    {"font_count_4G", Loaded::WithAMenu, kFontFile,
     [](const std::string& g) { return with32(g, 4, 0xFFFFFFFF); },
     "FontManager UC: 'Calibri_14.ufnt' has more glyphs than the file holds"},
    {"font_count_doubled", Loaded::WithAMenu, kFontFile,
     [](const std::string& g) {
       std::uint32_t count = 0;
       std::memcpy(&count, g.data() + 4, 4);
       return with32(g, 4, count * 2);
     },
     "FontManager UC: 'Calibri_14.ufnt'"},
    {"font_table_bit_flipped", Loaded::WithAMenu, kFontFile,
     [](const std::string& g) {
       std::string b = g;
       for (std::size_t at = 9; at < 400 && at < b.size(); at += 7)
         b[at] = static_cast<char>(b[at] ^ 0x80);
       return b;
     },
     "FontManager UC: 'Calibri_14.ufnt'"},
    // The logo cache: "LGC", version, count, 80-byte records with offsets
    // and lengths, then the graphics.
    {"logo_cache_cut_in_the_header", Loaded::WithTheGuide, std::string(kLogoFolder) + "Logo.cache",
     [](const std::string& g) { return g.substr(0, 7); }, "LogoManager: Logo.cache is damaged"},
    {"logo_cache_cut_in_the_records", Loaded::WithTheGuide, std::string(kLogoFolder) + "Logo.cache",
     [](const std::string& g) { return g.substr(0, 50); }, "LogoManager: Logo.cache is damaged"},
    {"logo_cache_version_1", Loaded::WithTheGuide, std::string(kLogoFolder) + "Logo.cache",
     [](const std::string& g) { return with32(g, 4, 1); }, "LogoManager: Logo.cache is damaged"},
    {"logo_cache_count_4G", Loaded::WithTheGuide, std::string(kLogoFolder) + "Logo.cache",
     [](const std::string& g) { return with32(g, 8, 0xFFFFFFFF); },
     "LogoManager: Logo.cache is damaged"},
    {"logo_cache_offset_beyond_the_file", Loaded::WithTheGuide,
     std::string(kLogoFolder) + "Logo.cache",
     [](const std::string& g) { return with32(g, 12 + 64, 0x7FFFFFF0); },
     "LogoManager: Logo.cache is damaged"},
    {"logo_cache_length_4G", Loaded::WithTheGuide, std::string(kLogoFolder) + "Logo.cache",
     [](const std::string& g) { return with32(g, 12 + 68, 0xFFFFFFFF); },
     "LogoManager: Logo.cache is damaged"},
    {"logo_cache_name_without_its_end", Loaded::WithTheGuide,
     std::string(kLogoFolder) + "Logo.cache",
     [](const std::string& g) {
       std::string b = g;
       if (b.size() >= 12 + 49) std::memset(&b[12 + 8], 'n', 41);
       return b;
     },
     "LogoManager: Logo.cache is damaged"},
    {"logo_cache_bits_flipped", Loaded::WithTheGuide, std::string(kLogoFolder) + "Logo.cache",
     [](const std::string& g) { return flipEvery(g, 5); }, "LogoManager:"},
    // The language files: lines of "key=value" text.
    {"language_cut_in_a_line", Loaded::AtStart, kLanguageFile,
     [](const std::string& g) { return g.substr(0, g.size() - 9); }, nullptr, "Sendung w\xe4hlen"},
    {"language_bits_flipped", Loaded::AtStart, kLanguageFile,
     [](const std::string& g) { return flipEvery(g, 3); }, nullptr},
    {"language_every_byte", Loaded::AtStart, kLanguageFile,
     [](const std::string&) { return "de_000=" + everyByte() + "\r\nde_001=" + everyByte(); },
     nullptr},
    {"language_a_line_of_100_KB", Loaded::AtStart, kLanguageFile,
     [](const std::string& g) { return g + "de_002=" + std::string(100 * 1024, 'x'); }, nullptr,
     "Sendung w\xe4hlen"},
    {"language_huge_and_negative_numbers", Loaded::AtStart, kLanguageFile,
     [](const std::string& g) {
       return g + "de_99999999999=x\r\nde_-1=y\r\nde_=z\r\n=\r\nde_090\r\n";
     },
     nullptr, "Sendung w\xe4hlen"},
    {"genre_bits_flipped", Loaded::AtStart, kGenreFile,
     [](const std::string& g) { return flipEvery(g, 2); }, nullptr},
    {"genre_every_byte", Loaded::AtStart, kGenreFile,
     [](const std::string&) { return "de_10=" + everyByte() + "\r\nde_au_10=" + everyByte(); },
     nullptr},
    {"parental_every_byte", Loaded::AtStart, kParentalFile,
     [](const std::string&) { return "de_012=" + everyByte() + "\r\nde_016=\xff\xfe"; }, nullptr},
    {"language_empty", Loaded::AtStart, kLanguageFile,
     [](const std::string&) { return std::string(); }, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Hostile, DamagedFileTest, ::testing::ValuesIn(kDamagedFiles),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
