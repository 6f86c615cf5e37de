// Remembered start positions: the question's buttons, what each answer
// writes, and the write-back into the EVLG file or the archive block (which
// keeps the earlier block when the new one cannot be written).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "archive/message_box.h"
#include "archive/remember.h"
#include "config/settings.h"
#include "core/globals.h"
#include "core/keyhandler.h"
#include "platform/keys.h"
#include "platform/syslib.h"
#include "playback/loader.h"
#include "sim/arena.h"
#include "spine/tap_entry.h"
#include "support/inf_data.h"
#include "tests/playback/loader_fixture.h"

namespace {

using loadertest::bytesOf;
using loadertest::kDataFiles;
using loadertest::record;

const std::string kInf = std::string(kDataFiles) + "Film.rec.inf";
constexpr char kQZLibLog[] = "/mnt/hd/ProgramFiles/Settings/QZLib.log";

// What the toolkit's box was asked to do, as one line per call.
std::vector<std::string> boxCalls;
// The button the box reports as chosen when the question closes. The cases below use 0 for Yes and
// 1 for No. SetUp resets it to 0 so that one test's answer does not carry into the next.
dword boxAnswer = 0;
void boxInitialize(const char* title, const char* text) {
  boxCalls.push_back(std::string("init ") + title + " | " + text);
}
void boxButtonAdd(const char* text) {
  boxCalls.push_back(std::string("button ") + text);
}
void boxButtonSelect(dword button) {
  boxCalls.push_back("select " + std::to_string(button));
}
void boxShow() {
  boxCalls.push_back("show");
}
// Records nothing, so the expected call lists hold only what the box was told, never the query for
// its answer.
dword boxLastButton() {
  return boxAnswer;
}
void boxDestroy() {
  boxCalls.push_back("destroy");
}

// Each test starts from one recording, "Film", with two programmes and a paused position. Record 1
// (the news) is the one that is changed. Record 0 is checked to stay as it was.
class RememberTest : public loadertest::LoaderTest {
 protected:
  // "Film": the film from 20:00, the news from 20:30 (seen at block 3000),
  // played and paused at block 3100 with the news selected.
  void SetUp() override {
    LoaderTest::SetUp();
    mValLogging = 3;
    inode_ = makeRecording("Film", t(0), 60, 6000);
    // Index 0 is the film and index 1 the news. Only index 1 is meant to receive a start block,
    // and the first test checks that index 0 keeps 0.
    records_ = {record(t(0), t(30), 10, 1, 1, "Film"), record(t(30), t(60), 3000, 1800, 2, "News")};
    // These globals belong to the whole file, so they are cleared here, before each test.
    boxCalls.clear();
    boxAnswer = 0;
  }
  void TearDown() override {
    dialogMessageBox = DialogMessageBox{};
    LoaderTest::TearDown();
  }

  // This path writes the records as the recording's EVLG file and then loads them. The assertions
  // pin down what follows: playback found, no archive in use, and record 1 current.
  // rememberLocation and forgetLocation then write to the file.
  void loadFromFile(dword pausedAt = 3100) {
    writeEvlg(inode_, records_);
    playPaused("Film", pausedAt);
    ASSERT_EQ(checkPlayback(), 1);
    ASSERT_EQ(gHasArchive, 0);
    ASSERT_EQ(gINFcurrentRec, 1);
  }

  // This path writes no EVLG file. The records go into the `.inf` as the archive block, so
  // checkPlayback takes them from there (gHasArchive 1), and every later write-back goes to that
  // block.
  void loadFromArchive(dword pausedAt = 3100) {
    const std::string payload = bytesOf(records_);
    ASSERT_EQ(infData_Set(kInf.c_str(), kEvlgArchiveName, static_cast<dword>(payload.size()),
                          payload.data()),
              1);
    playPaused("Film", pausedAt);
    ASSERT_EQ(checkPlayback(), 1);
    ASSERT_EQ(gHasArchive, 1);
    ASSERT_EQ(gINFcurrentRec, 1);
  }

  // The records of the archive block as the `.inf` holds them now.
  std::vector<EventRecord> archived() {
    dword size = 0;
    byte* data = nullptr;
    EXPECT_EQ(infData_Get(kInf.c_str(), kEvlgArchiveName, &size, &data), 1);
    // The division rounds down, so a block whose length is not a whole number of records yields
    // only its whole records.
    std::vector<EventRecord> out(size / sizeof(EventRecord));
    if (data != nullptr) std::memcpy(out.data(), data, out.size() * sizeof(EventRecord));
    // The buffer filled by infData_Get is freed here, so the caller owns it.
    if (data != nullptr) TAP_MemFree(data);
    return out;
  }

  // A press followed by its release, the release being the same code with KEY_STATE_RELEASE in the
  // top byte. The handler therefore sees each key complete.
  void key(dword code) {
    event(EVT_KEY, code);
    event(EVT_KEY, (KEY_STATE_RELEASE << 24) | code);
  }

  std::uint64_t inode_ = 0;
  std::vector<EventRecord> records_;
};

// ---- The question ----

TEST_F(RememberTest, ButtonsStopAtTheirEndsAndOnlyYesAndForgetChangeTheRecord) {
  loadFromFile();
  // Opening the question pushes one level onto the key table and closing it pops that level again.
  // The checks below compare against this level.
  const int overlayLevel = keyTable.level;
  struct Case {
    const char* label;
    dword remembered;         // startblock before the question
    std::vector<dword> keys;  // pressed while the question is open
    int button;               // highlighted when OK or Exit comes
    dword closeKey;           // RKEY_Ok or RKEY_Exit
    dword startblock;         // afterwards, in the file
  } cases[] = {
      {"nothing remembered: Right stops at No",
       0,
       {RKEY_Right, RKEY_Right, RKEY_Right},
       1,
       RKEY_Ok,
       0},
      {"Left on Yes stays on Yes", 0, {RKEY_Left}, 0, RKEY_Ok, 3100},
      {"No leaves the block", 1234, {RKEY_Right}, 1, RKEY_Ok, 1234},
      {"remembered: Right reaches Forget",
       1234,
       {RKEY_Right, RKEY_Right, RKEY_Right},
       2,
       RKEY_Ok,
       0},
      {"Yes replaces the block", 1234, {RKEY_Right, RKEY_Left}, 0, RKEY_Ok, 3100},
      {"Exit on Yes changes nothing", 1234, {}, 0, RKEY_Exit, 1234},
      {"Exit on Forget changes nothing", 1234, {RKEY_Right, RKEY_Right}, 2, RKEY_Exit, 1234},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The value is also written to disk so that the file and the loaded records agree before the
    // question opens. A remembered value of 0 counts as nothing remembered.
    evlgRecord(1)->startblock = c.remembered;
    ASSERT_EQ(syncEvlgToDisk(), 0);
    keypressRemember(RKEY_F2, 0, 0);
    EXPECT_EQ(keyTable.level, overlayLevel + 1);
    // With a block remembered there are three buttons (Yes, No, Forget), so the highest index is
    // 2; otherwise it is 1. Right stops at this value and Left stops at 0. In the first case three
    // Rights go 0→1→1→1.
    EXPECT_EQ(gRememberMaxButton, c.remembered != 0 ? 2 : 1);
    EXPECT_EQ(gRememberButton, 0);
    for (const dword k : c.keys) key(k);
    EXPECT_EQ(gRememberButton, c.button);
    // OK applies the highlighted button: 0 stores the pause position (3100), 1 leaves the block
    // and 2 writes 0. Exit applies none of them, whichever button is highlighted.
    key(c.closeKey);
    EXPECT_EQ(keyTable.level, overlayLevel) << "the question's level is gone";
    EXPECT_EQ(gDisplayActive, 1) << "the overlay stays";
    // readEvlg reads the file itself, so this checks what reached the disk rather than the records
    // in memory.
    EXPECT_EQ(readEvlg(inode_)[1].startblock, c.startblock);
    EXPECT_EQ(readEvlg(inode_)[0].startblock, 0u) << "the other programme is untouched";
  }
}

TEST_F(RememberTest, TheBoxIsAskedTheQuestionOfTheRecordsState) {
  loadFromFile();
  dialogMessageBox = {boxInitialize, boxButtonAdd,  boxButtonSelect,
                      boxShow,       boxLastButton, boxDestroy};
  keypressRemember(RKEY_F2, 0, 0);
  EXPECT_EQ(boxCalls, (std::vector<std::string>{
                          "init Remember Location | Remember starting position for this event?",
                          "button Yes", "button No", "select 0", "show"}));
  boxCalls.clear();
  key(RKEY_Right);
  key(RKEY_Right);
  // A second Right at the end still tells the box to select 1, because the clamped button is sent
  // on every key.
  EXPECT_EQ(boxCalls, (std::vector<std::string>{"select 1", "select 1"}));
  // The answer is the box's own: Yes, though the state says No.
  boxCalls.clear();
  boxAnswer = 0;
  // The box answers 0 while gRememberButton stands at 1. The stored 3100 shows that the box's
  // answer decides, not the keyed state.
  key(RKEY_Ok);
  EXPECT_EQ(boxCalls, (std::vector<std::string>{"destroy"}));
  EXPECT_EQ(readEvlg(inode_)[1].startblock, 3100u);

  boxCalls.clear();
  // The start block is now 3100, so the second question offers Update and a Forget button, and the
  // current value is logged.
  keypressRemember(RKEY_F2, 0, 0);
  EXPECT_EQ(boxCalls, (std::vector<std::string>{
                          "init Remember Location | Update starting position for this event?",
                          "button Yes", "button No", "button Forget", "select 0", "show"}));
  EXPECT_NE(log().find("Start block for event 1, 'News' currently set to 3100."),
            std::string::npos);
}

// ---- Remember and forget ----

TEST_F(RememberTest, RememberingAgainTakesThePausePositionOfTheLastLoad) {
  loadFromFile(3100);
  // In these tests rememberLocation and forgetLocation return 0 after writing the EVLG file and 1
  // after writing the archive block.
  EXPECT_EQ(rememberLocation(), 0);
  EXPECT_EQ(readEvlg(inode_)[1].startblock, 3100u);
  // The loaded records are dropped so that the next checkPlayback loads them from the file again,
  // with the new pause position at 3050.
  releaseEvlgRecords();
  playPaused("Film", 3050);
  gDisplayActive = 0;
  ASSERT_EQ(checkPlayback(), 1);
  ASSERT_EQ(gPausedFlag, 3050);
  gINFcurrentRec = 1;  // the news selected again
  EXPECT_EQ(rememberLocation(), 0);
  EXPECT_EQ(readEvlg(inode_)[1].startblock, 3050u);
  EXPECT_NE(log().find("Remembering start block 3050, for event 1, 'News'."), std::string::npos);
  EXPECT_EQ(forgetLocation(), 0);
  EXPECT_EQ(readEvlg(inode_)[1].startblock, 0u);
  EXPECT_NE(log().find("Forgetting start block for event 1, 'News'."), std::string::npos);
}

TEST_F(RememberTest, ArchiveRecordsAreRewrittenIntoTheBlock) {
  loadFromArchive();
  // In archive mode the EVLG file must stay exactly as it was. This copy is compared after the
  // write.
  const std::string evlgBefore = diskFile(loadertest::evlgPath(inode_));
  EXPECT_EQ(rememberLocation(), 1);
  std::vector<EventRecord> stored = archived();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[1].startblock, 3100u);
  // The block receives all the loaded records, not only the changed one, so record 0 is rewritten
  // as it was loaded.
  EXPECT_EQ(std::memcmp(stored.data(), gEvlgMemPointer, 2 * sizeof(EventRecord)), 0)
      << "the whole set as loaded";
  EXPECT_EQ(diskFile(kInf).size(), 512000u + 12 + 12 + 2 * sizeof(EventRecord))
      << "one block, the old one gone";
  EXPECT_EQ(diskFile(loadertest::evlgPath(inode_)), evlgBefore);
  EXPECT_NE(log().find("Saving EVLG to archive 'Film.rec.inf', return code = 1."),
            std::string::npos);

  EXPECT_EQ(forgetLocation(), 1);
  EXPECT_EQ(archived()[1].startblock, 0u);
}

// A write that fails from the `failFrom`-th call on.
std::int64_t (*realWrite)(int, const void*, std::uint64_t) = nullptr;
int writesLeft = 0;
std::int64_t failingWrite(int fd, const void* buffer, std::uint64_t size) {
  // The decrement comes after the test, so writesLeft = n lets exactly n calls through. With n = 1
  // the first call sees 1 and writes, and the second sees 0 and returns -1.
  if (writesLeft-- <= 0) return -1;
  return realWrite(fd, buffer, size);
}

TEST_F(RememberTest, ABlockThatCannotBeWrittenLeavesTheOldOneInPlace) {
  loadFromArchive();
  // The file as loaded, which every failed case must leave exactly as it is.
  const std::string infBefore = diskFile(kInf);
  struct Case {
    const char* label;
    int writes;       // writes that succeed (-1: all)
    int arenaBlocks;  // allocations that succeed (-1: all)
  } cases[] = {
      {"no write at all", 0, -1},
      {"the header only", 1, -1},
      {"header and name, not the records", 2, -1},
      {"written, but no memory to move it over the old one", -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // This changes only the loaded records. The sync below is what tries to carry the change into
    // the block.
    evlgRecord(1)->startblock = 4321;
    realWrite = evlSysLib.write;
    // A writes value of -1 keeps the real write, so that case can fail only in the arena.
    if (c.writes >= 0) {
      writesLeft = c.writes;
      evlSysLib.write = failingWrite;
    }
    // With 0 no allocation succeeds; -1 in the next line lifts the limit again.
    sim::arenaFailAfter(c.arenaBlocks);
    const int result = syncEvlgToDisk();
    // Both faults are removed straight after the call, so that the file reads below and the next
    // case run normally.
    sim::arenaFailAfter(-1);
    evlSysLib.write = realWrite;
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(diskFile(kInf) == infBefore) << "the old block, byte for byte";
    // The change stays in memory after a failed sync, which is why the call after the loop can
    // still write 4321.
    EXPECT_EQ(evlgRecord(1)->startblock, 4321u) << "the change stays in the loaded records";
  }
  EXPECT_NE(log().find("Saving EVLG to archive 'Film.rec.inf', return code = 0."),
            std::string::npos);
  // Once writing works again the change reaches the block.
  EXPECT_EQ(syncEvlgToDisk(), 1);
  EXPECT_EQ(archived()[1].startblock, 4321u);
}

TEST_F(RememberTest, AnAnswerThatCannotBeWrittenSaysSo) {
  loadFromArchive();
  dialogMessageBox = {boxInitialize, boxButtonAdd,  boxButtonSelect,
                      boxShow,       boxLastButton, boxDestroy};
  const int overlayLevel = keyTable.level;
  struct Case {
    const char* label;
    bool failing;
    dword answer;
    bool told;
  } cases[] = {
      {"Yes written", false, 0, false},
      {"Yes not written", true, 0, true},
      {"No writes nothing", true, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Taken in each case, because the "Yes written" case changes the block before the next case
    // runs.
    const std::string infBefore = diskFile(kInf);
    realWrite = evlSysLib.write;
    if (c.failing) {
      // With 0, every write fails from the first call on.
      writesLeft = 0;
      evlSysLib.write = failingWrite;
    }
    // The question is opened before boxCalls is cleared, so only the calls caused by OK are
    // examined.
    keypressRemember(RKEY_F2, 0, 0);
    boxCalls.clear();
    boxAnswer = c.answer;
    key(RKEY_Ok);
    // The real write is back before any further key, so closing the notice writes nothing that
    // could fail.
    evlSysLib.write = realWrite;
    const bool told = std::find(boxCalls.begin(), boxCalls.end(),
                                "init Remember Location | The starting position could not be "
                                "saved.") != boxCalls.end();
    EXPECT_EQ(told, c.told);
    if (c.told) {
      // The notice is one more level on the key table above the overlay. OK closes it, and then
      // the level falls back to the overlay's.
      EXPECT_EQ(keyTable.level, overlayLevel + 1);
      key(RKEY_Ok);
      EXPECT_TRUE(diskFile(kInf) == infBefore) << "the old block stays";
    }
    EXPECT_EQ(keyTable.level, overlayLevel) << "back on the overlay";
  }
}

TEST_F(RememberTest, AnInfWithBytesBehindItsReadableChainIsLeftAlone) {
  loadFromArchive();
  // Something this code cannot read follows the block: a header with a name
  // length of 300.
  std::string inf = diskFile(kInf);
  // The appended bytes are exactly those the existing comment describes.
  inf += std::string("TFr+") + std::string("\x2c\x01\x00\x00", 4) + std::string(4, '\0') +
         std::string(300, 'x');
  ASSERT_TRUE(sim::writeDiskFile(kInf, inf));
  evlgRecord(1)->startblock = 777;
  // The write is refused as a whole: the sync returns 0, the file keeps every byte including the
  // appended ones, and the refusal is logged in the library's own log.
  EXPECT_EQ(syncEvlgToDisk(), 0);
  EXPECT_TRUE(diskFile(kInf) == inf);
  EXPECT_NE(diskFile(kQZLibLog).find("infData: Set of " + kInf + ":EVLGARCHIVE refused"),
            std::string::npos)
      << diskFile(kQZLibLog);
}

}  // namespace
