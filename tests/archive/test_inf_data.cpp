// Named blocks behind byte 512,000 of a recording's .inf: adding to files
// without blocks, replacing, deleting, reading chains written elsewhere
// (broken, oversized or cut off), and keeping the file intact when memory or a
// write fails.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "capture/event_record.h"
#include "platform/syslib.h"
#include "platform/tap_api.h"
#include "sim/arena.h"
#include "sim/disk.h"
#include "sim/tap_table.h"
#include "support/inf_data.h"
#include "tests/testlib/receiver_fixture.h"

namespace {

constexpr char kInf[] = "/mnt/hd/DataFiles/Film.rec.inf";
// The log infData writes its messages to; several tests empty it first and search it afterwards.
constexpr char kQZLibLog[] = "/mnt/hd/ProgramFiles/Settings/QZLib.log";
// Blocks start at this byte offset; what comes before belongs to the firmware.
constexpr std::size_t kOffset = 512000;

std::string u32(std::uint32_t v) {
  std::string s(4, '\0');
  // The four bytes of v in the host's byte order, as the header fields are built here.
  std::memcpy(s.data(), &v, 4);
  return s;
}

// A block as the format has it, with every field given freely.
std::string rawBlock(const std::string& signature, std::uint32_t nameLength,
                     std::uint32_t payloadSize, const std::string& nameField,
                     const std::string& payload) {
  // A 12-byte header (4-byte signature, then name length and payload size), followed by the name
  // field and the payload, with nothing between blocks.
  return signature + u32(nameLength) + u32(payloadSize) + nameField + payload;
}

// A well-formed block.
std::string block(const std::string& name, const std::string& payload) {
  // The name length counts the terminating NUL, so a name of 11 characters gives 12.
  return rawBlock("TFr+", static_cast<std::uint32_t>(name.size() + 1),
                  static_cast<std::uint32_t>(payload.size()), name + '\0', payload);
}

// Bytes that are never zero and differ from position to position.
std::string pattern(std::size_t size, int seed = 1) {
  std::string s(size, '\0');
  // Values run from 1 to 251, so any zero byte found in a file comes from the code under test, not
  // from the pattern.
  for (std::size_t i = 0; i < size; i++) s[i] = static_cast<char>(1 + (i * 7 + seed) % 251);
  return s;
}

// The firmware's data at the start of a .inf that carries blocks.
std::string firmwareData() {
  // Exactly kOffset bytes, so a chain appended to it starts at the block offset.
  return pattern(kOffset, 3);
}

// Three EventRecords back to back, as archive preparation stores them.
std::string threeRecords() {
  std::string records;
  for (dword n = 1; n <= 3; n++) {
    EventRecord record;
    evlgInitRecord(&record);
    record.sequence = n;
    std::snprintf(record.name, sizeof record.name, "Programme %u", n);
    // The raw bytes of each record, three times sizeof(EventRecord) in all.
    records.append(reinterpret_cast<const char*>(&record), sizeof record);
  }
  return records;
}

class InfDataTest : public ReceiverTest {
 protected:
  void TearDown() override {
    // infDatainfFile is the handle the infData functions share; -1 means closed, and the tear-down
    // checks that no operation left it open.
    EXPECT_EQ(infDatainfFile, -1) << "an operation left the file open";
    ReceiverTest::TearDown();
  }

  static void put(const std::string& content) { ASSERT_TRUE(sim::writeDiskFile(kInf, content)); }
  std::string inf() { return diskFile(kInf); }

  // Get as a string; `found` receives the result.
  static std::string get(const char* name, int* found, dword* size = nullptr) {
    // Sentinels: got is 12345 and data points at got, so the checks see whether Get overwrote
    // both, and a failed call must leave size 0 and data null.
    dword got = 12345;
    byte* data = reinterpret_cast<byte*>(&got);
    *found = infData_Get(kInf, name, &got, &data);
    if (size != nullptr) *size = got;
    std::string payload;
    if (data != nullptr) {
      payload.assign(reinterpret_cast<const char*>(data), got);
      // Get's buffer is the caller's to free, with TAP_MemFree.
      TAP_MemFree(data);
    }
    return payload;
  }

  static int set(const char* name, const std::string& payload) {
    return infData_Set(kInf, name, static_cast<dword>(payload.size()), payload.data());
  }
};

// --- Adding the first block ---------------------------------------------------

TEST_F(InfDataTest, FirstBlockExtendsAShortFileWithZeros) {
  const std::string records = threeRecords();
  // 26676 bytes for three records, so one EventRecord is 8892 bytes.
  ASSERT_EQ(records.size(), 26676u);
  // A file with nothing in it, a short one, and one of exactly kOffset bytes.
  for (const std::size_t length : {std::size_t{0}, std::size_t{10000}, kOffset}) {
    SCOPED_TRACE(length);
    const std::string firmware = pattern(length, 5);
    put(firmware);
    dword size = 77;
    EXPECT_EQ(infData_isAvail(kInf, "EVLGARCHIVE", &size), 0);
    // A name not found clears the size from 77 to 0.
    EXPECT_EQ(size, 0u);

    EXPECT_EQ(set("EVLGARCHIVE", records), 1);
    const std::string file = inf();
    // 512000 + 12 header bytes + 12 for "EVLGARCHIVE" and its NUL + 26676 payload bytes = 538700,
    // whatever the starting length.
    ASSERT_EQ(file.size(), 538700u);
    EXPECT_EQ(file.substr(0, length), firmware);
    // The gap between the firmware's bytes and the block is filled with zeros.
    EXPECT_EQ(file.substr(length, kOffset - length), std::string(kOffset - length, '\0'));
    EXPECT_EQ(file.substr(kOffset), block("EVLGARCHIVE", records));
    // The name length field right after the signature: 11 characters plus the NUL.
    EXPECT_EQ(file.substr(kOffset + 4, 4), u32(12));

    EXPECT_EQ(infData_isAvail(kInf, "EVLGARCHIVE", &size), 1);
    EXPECT_EQ(size, 26676u);
    int found = 0;
    EXPECT_EQ(get("EVLGARCHIVE", &found), records);
    EXPECT_EQ(found, 1);
  }
}

// --- Replacing and deleting ---------------------------------------------------

TEST_F(InfDataTest, ReplacingMovesTheBlockToTheEnd) {
  // The later blocks are larger than the buffer they are moved through.
  const std::string a = block("A", pattern(100, 1));
  const std::string b = block("B", pattern(70000, 2));
  put(firmwareData() + a + block("EVLGARCHIVE", pattern(200000, 3)) + b);
  const std::string fresh = pattern(5000, 4);
  EXPECT_EQ(set("EVLGARCHIVE", fresh), 1);
  // A stays where it was, B moves down into the space of the old block, and the new block goes at
  // the end.
  EXPECT_EQ(inf(), firmwareData() + a + b + block("EVLGARCHIVE", fresh));
}

TEST_F(InfDataTest, ReplacingRemovesEveryEarlierBlockOfTheName) {
  const std::string a = block("A", "between");
  put(firmwareData() + block("X", "first") + a + block("X", "second"));
  EXPECT_EQ(set("X", "new"), 1);
  // Both earlier X blocks go, the one before A too, and only the new X is left, at the end.
  EXPECT_EQ(inf(), firmwareData() + a + block("X", "new"));
  int found = 0;
  EXPECT_EQ(get("X", &found), "new");
}

TEST_F(InfDataTest, DeleteMovesLaterBlocksDownAndCutsTheFile) {
  const std::string a = block("A", pattern(300, 1));
  const std::string b = block("B", pattern(90000, 2));
  const std::string c = block("C", "");
  // A "TFr-" signature ends the readable chain, so C behind it is never reached.
  const std::string broken = rawBlock("TFr-", 2, 5, std::string("D\0", 2), "12345");
  const struct {
    const char* what;
    std::string chain;
    const char* name;
    int result;
    std::string after;
  } cases[] = {
      {"the only block", block("EVLGARCHIVE", pattern(26676)), "EVLGARCHIVE", 1, ""},
      {"the first of three", a + b + c, "A", 1, b + c},
      {"the middle one", a + b + c, "B", 1, a + c},
      {"the last one", a + b + c, "C", 1, a + b},
      {"before a broken third signature", a + b + broken + c, "A", 0, a + b + broken + c},
      {"a name not in the file", a + b, "Z", 0, a + b},
      {"behind a broken signature", a + broken + c, "C", 0, a + broken + c},
      {"a file without blocks", "", "A", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    put(firmwareData() + c.chain);
    // A delete that meets bytes behind the readable chain returns 0 and changes nothing, even when
    // the name sits before them.
    EXPECT_EQ(infData_Delete(kInf, c.name), c.result);
    const std::string file = inf();
    // The file is cut to the block offset plus what is left, so no stale bytes remain behind the
    // last block.
    EXPECT_EQ(file.size(), kOffset + c.after.size());
    EXPECT_TRUE(file == firmwareData() + c.after);
  }
}

TEST_F(InfDataTest, EmptyPayloadsAreBlocksOfTheirOwn) {
  put(firmwareData());
  const char marker = 'm';
  // Size 0 stores an empty block whether the data pointer is null or not.
  EXPECT_EQ(infData_Set(kInf, "E", 0, nullptr), 1);
  EXPECT_EQ(infData_Set(kInf, "F", 0, &marker), 1);
  EXPECT_EQ(inf(), firmwareData() + block("E", "") + block("F", ""));

  // The arena's use before the read; an empty payload must not allocate.
  const std::size_t used = sim::arenaUsed();
  dword size = 99;
  byte* data = reinterpret_cast<byte*>(&size);
  // Found (1), with size 0 and a null pointer.
  EXPECT_EQ(infData_Get(kInf, "E", &size, &data), 1);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(sim::arenaUsed(), used);
}

// --- Reading chains written elsewhere ----------------------------------------

TEST_F(InfDataTest, LookupsFollowTheChainUntilItEnds) {
  const std::string a = block("A", "alpha");
  const std::string name255(255, 'n');
  // Names match exactly and by case; a name length of 0 or 257, a payload running past the end of
  // the file or a broken signature ends the chain, so only blocks before it are found; 255
  // characters plus NUL is the longest name read, and a name field without a NUL matches its whole
  // length.
  const struct {
    const char* what;
    std::string chain;
    const char* name;
    int found;
    dword size;
  } cases[] = {
      {"exact name", block("EVLGARCHIVE", "records"), "EVLGARCHIVE", 1, 7},
      {"lower case", block("EVLGARCHIVE", "records"), "evlgarchive", 0, 0},
      {"shorter name", block("EVLGARCHIVE", "records"), "EVLGARCHIV", 0, 0},
      {"longer name", block("EVLGARCHIVE", "records"), "EVLGARCHIVEX", 0, 0},
      {"second block", a + block("B", "beta!"), "B", 1, 5},
      {"third signature broken",
       a + block("B", "b") + rawBlock("TFr-", 2, 1, std::string("C\0", 2), "c"), "C", 0, 0},
      {"behind a broken signature",
       a + rawBlock("XXXX", 2, 1, std::string("C\0", 2), "c") + block("D", "d"), "D", 0, 0},
      {"longest name", block(name255, "x") + block("B", "b"), name255.c_str(), 1, 1},
      {"block behind the longest name", block(name255, "x") + block("B", "b"), "B", 1, 1},
      {"NameLength 257",
       a + rawBlock("TFr+", 257, 1, std::string(256, 'B') + '\0', "b") + block("C", "c"), "C", 0,
       0},
      {"NameLength 0", a + rawBlock("TFr+", 0, 0, "", "") + block("C", "c"), "C", 0, 0},
      {"payload beyond the end", a + rawBlock("TFr+", 2, 6, std::string("B\0", 2), "12345"), "B", 0,
       0},
      {"payload size 0xFFFFFFFF", a + rawBlock("TFr+", 2, 0xFFFFFFFFu, std::string("B\0", 2), "b"),
       "B", 0, 0},
      {"block before a bad one", a + rawBlock("TFr+", 2, 6, std::string("B\0", 2), "12345"), "A", 1,
       5},
      {"header cut short", a + std::string("TFr+\x02\0\0\0", 8), "A", 1, 5},
      {"name field without NUL", rawBlock("TFr+", 3, 2, "ABC", "ok"), "ABC", 1, 2},
      {"no blocks", "", "A", 0, 0},
  };
  // Each case checks that isAvail and Get agree on found, on size, and on a payload of that size.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    put(firmwareData() + c.chain);
    // 77 shows whether isAvail cleared the size when nothing matched.
    dword size = 77;
    EXPECT_EQ(infData_isAvail(kInf, c.name, &size), c.found);
    EXPECT_EQ(size, c.size);
    int found = -1;
    dword got = 0;
    const std::string payload = get(c.name, &found, &got);
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(got, c.size);
    EXPECT_EQ(payload.size(), c.size);
  }
}

// Bytes behind the last block this code can read may be a block another
// reader still finds (its header need not pass the checks made here): Set and
// Delete log why and leave the file exactly as it was.
TEST_F(InfDataTest, SetAndDeleteLeaveBytesBehindTheReadableChainAlone) {
  const std::string a = block("A", "alpha");
  const struct {
    const char* what;
    std::string tail;
  } cases[] = {
      {"broken signature", "TFrX" + pattern(40)},
      {"NameLength 0", rawBlock("TFr+", 0, 0, "", "") + block("OTHER", "kept")},
      {"NameLength 257", rawBlock("TFr+", 257, 0, std::string(257, 'x'), "")},
      {"payload beyond the end", rawBlock("TFr+", 2, 100, std::string("B\0", 2), "short")},
      {"stray bytes", "abc"},
  };
  const struct {
    const char* what;
    int (*operation)();
  } operations[] = {
      {"set a new name", [] { return set("B", "beta"); }},
      {"replace", [] { return set("A", "new"); }},
      {"delete", [] { return infData_Delete(kInf, "A"); }},
  };
  for (const auto& c : cases) {
    for (const auto& o : operations) {
      SCOPED_TRACE(std::string(c.what) + ", " + o.what);
      // The file before each call: a single readable block A with the tail behind it.
      const std::string before = firmwareData() + a + c.tail;
      put(before);
      // Emptied so the search below finds only this call's message.
      sim::writeDiskFile(kQZLibLog, "");
      // Every operation refuses with 0, setting a new name as much as replacing and deleting.
      EXPECT_EQ(o.operation(), 0);
      EXPECT_TRUE(inf() == before);
      // The offset where the tail starts: 512000 plus the 19 bytes of block A (12 header, 2 name,
      // 5 payload), 512019.
      EXPECT_NE(diskFile(kQZLibLog).find("bytes follow the last block at " +
                                         std::to_string(kOffset + a.size())),
                std::string::npos)
          << diskFile(kQZLibLog);
      int found = 0;
      // A is still read back whole.
      EXPECT_EQ(get("A", &found), "alpha");
    }
  }
}

// --- Paths and arguments -------------------------------------------------------

TEST_F(InfDataTest, PathsInEveryForm) {
  // With /DataFiles as current directory, the relative name, the /DataFiles path and kInf all
  // reach the same file.
  sim::setCurrentDir("/DataFiles");
  put(firmwareData() + block("A", "alpha"));
  for (const char* path : {"Film.rec.inf", "/DataFiles/Film.rec.inf", kInf}) {
    SCOPED_TRACE(path);
    dword size = 0;
    EXPECT_EQ(infData_isAvail(path, "A", &size), 1);
    EXPECT_EQ(size, 5u);
  }
  EXPECT_EQ(infData_Set("Film.rec.inf", "B", 2, "bb"), 1);
  EXPECT_EQ(infData_Delete("/DataFiles/Film.rec.inf", "A"), 1);
  EXPECT_EQ(inf(), firmwareData() + block("B", "bb"));
}

TEST_F(InfDataTest, UnusableArgumentsFailWithoutChangingAnything) {
  put(firmwareData() + block("A", "alpha"));
  const std::string before = inf();
  const std::string name256(256, 'n');
  const struct {
    const char* what;
    const char* path;
    const char* name;
  } cases[] = {
      {"null path", nullptr, "A"},
      {"empty path", "", "A"},
      {"missing file", "/mnt/hd/DataFiles/Other.rec.inf", "A"},
      {"null name", kInf, nullptr},
      {"empty name", kInf, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dword size = 77;
    EXPECT_EQ(infData_isAvail(c.path, c.name, &size), 0);
    if (c.name != nullptr && c.name[0] != '\0') {
      EXPECT_EQ(size, 77u);  // the file never opened
    } else {
      EXPECT_EQ(size, 0u);  // the file opened, the size was cleared, no name finds a block
    }
    byte* data = reinterpret_cast<byte*>(&size);
    EXPECT_EQ(infData_Get(c.path, c.name, &size, &data), 0);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(infData_Set(c.path, c.name, 2, "xy"), 0);
    EXPECT_EQ(infData_Delete(c.path, c.name), 0);
    EXPECT_EQ(inf(), before);
  }
  // None of the four calls creates the missing file.
  EXPECT_FALSE(std::filesystem::exists(sim::hostPath("/mnt/hd/DataFiles/Other.rec.inf")));
  // A name too long to be read back is never written.
  EXPECT_EQ(set(name256.c_str(), "x"), 0);
  EXPECT_EQ(inf(), before);
  // Get needs somewhere to put the data.
  dword size = 77;
  // A null data pointer makes Get fail, yet it still clears the size.
  EXPECT_EQ(infData_Get(kInf, "A", &size, nullptr), 0);
  EXPECT_EQ(size, 0u);
}

TEST_F(InfDataTest, NullDataWithASizeStoresAnEmptyBlock) {
  put(firmwareData() + block("EVLGARCHIVE", "old") + block("B", "b"));
  // A nonzero size with null data still replaces the block, but with an empty one; the call
  // returns 0 and logs the mismatch.
  EXPECT_EQ(infData_Set(kInf, "EVLGARCHIVE", 10, nullptr), 0);
  // B moves down over the old block and the empty EVLGARCHIVE follows it.
  EXPECT_EQ(inf(), firmwareData() + block("B", "b") + block("EVLGARCHIVE", ""));
  EXPECT_NE(diskFile(kQZLibLog).find("infData: PayloadSize of " + std::string(kInf) +
                                     ":EVLGARCHIVE is not 0, but data pointer is NULL!"),
            std::string::npos);
}

// --- Failing memory and writes -----------------------------------------------

TEST_F(InfDataTest, GetWithoutMemoryReportsTheSize) {
  put(firmwareData() + block("EVLGARCHIVE", pattern(26676)));
  // Every allocation from here on fails.
  sim::arenaFailAfter(0);
  dword size = 0;
  byte* data = reinterpret_cast<byte*>(&size);
  // Still 1: the block is found and its size reported, but no data comes back.
  EXPECT_EQ(infData_Get(kInf, "EVLGARCHIVE", &size, &data), 1);
  EXPECT_EQ(size, 26676u);
  EXPECT_EQ(data, nullptr);
  EXPECT_NE(diskFile(kQZLibLog).find("infData: failed to reserve 26676 bytes for " +
                                     std::string(kInf) + ":EVLGARCHIVE"),
            std::string::npos);
}

TEST_F(InfDataTest, WithoutMemoryToMoveBlocksTheFileStaysAsItWas) {
  const std::string chain =
      block("A", pattern(10)) + block("B", pattern(1000)) + block("C", pattern(500));
  const struct {
    const char* what;
    int (*operation)();
  } cases[] = {
      {"delete", [] { return infData_Delete(kInf, "A"); }},
      {"replace", [] { return infData_Set(kInf, "A", 3, "new"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    put(firmwareData() + chain);
    sim::writeDiskFile(kQZLibLog, "");
    // Allocations fail only for this call; -1 afterwards lifts the limit.
    sim::arenaFailAfter(0);
    EXPECT_EQ(c.operation(), 0);
    sim::arenaFailAfter(-1);
    EXPECT_TRUE(inf() == firmwareData() + chain);
    // The move buffer's size (the largest block to move, header and name
    // included) and the block being deleted.
    EXPECT_NE(diskFile(kQZLibLog).find("infData: failed to reserve 1014 bytes for deletion of " +
                                       std::string(kInf) + ":A"),
              std::string::npos);
    // With memory the same call succeeds.
    EXPECT_EQ(c.operation(), 1);
  }
}

// A write that lets `writeBudget` bytes through, then fails.
std::int64_t (*realWrite)(int, const void*, std::uint64_t) = nullptr;
std::uint64_t writeBudget = 0;
std::int64_t budgetedWrite(int fd, const void* buffer, std::uint64_t size) {
  // Passes on at most the remaining budget, so a write can come out short; once nothing is left,
  // it fails with -1.
  const std::uint64_t n = size < writeBudget ? size : writeBudget;
  if (n == 0) return -1;
  writeBudget -= n;
  return realWrite(fd, buffer, n);
}

TEST_F(InfDataTest, SetWithAFailingWriteLeavesTheFileAsItWas) {
  const std::string chain = block("EVLGARCHIVE", pattern(3000, 1)) + block("B", "beta");
  const std::string fresh = pattern(26676, 2);
  const struct {
    const char* what;
    std::string file;
  } files[] = {
      {"a file of 10,000 bytes", pattern(10000)},
      {"a file with the old block", firmwareData() + chain},
  };
  // Nothing, part of the header, part of the name, part of the payload.
  for (const std::uint64_t budget : {0u, 5u, 18u, 124u, 26699u}) {
    for (const auto& f : files) {
      SCOPED_TRACE(std::string(f.what) + ", " + std::to_string(budget) + " bytes written");
      put(f.file);
      // Swapped in only around the Set, so the file is read back with the real write in place.
      realWrite = evlSysLib.write;
      writeBudget = budget;
      evlSysLib.write = budgetedWrite;
      const int result = set("EVLGARCHIVE", fresh);
      evlSysLib.write = realWrite;
      EXPECT_EQ(result, 0);
      const std::string after = inf();
      // The 10,000-byte file, which a good Set pads to 512,000 bytes, keeps its length, and the
      // old block stays in the other file.
      EXPECT_EQ(after.size(), f.file.size());
      EXPECT_TRUE(after == f.file);
    }
  }
  // At least one of the failures logged the failed write.
  EXPECT_NE(
      diskFile(kQZLibLog).find("infData: failed to write " + std::string(kInf) + ":EVLGARCHIVE"),
      std::string::npos);
}

}  // namespace
