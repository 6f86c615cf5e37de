// The EventRecord image, the validation every reader applies to an EVLG file,
// and appending a record so that a failed write never damages the file.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "capture/event_record.h"
#include "config/settings.h"
#include "platform/syslib.h"
#include "sim/disk.h"
#include "tests/testlib/receiver_fixture.h"

namespace {

// ---- The layout --------------------------------------------------------------

// An integer field: where it lies in the image and how the structure reaches it.
struct IntField {
  const char* name;
  // Byte offset of the field's first byte in the record image; the coverage test claims bytes
  // offset to offset+size-1 for it.
  std::size_t offset;
  std::size_t size;
  // Chooses how expectedRead turns the pattern into the value get must return: a signed field
  // reads back negative, because its last byte always has the top bit set.
  bool isSigned;
  // Stores the value through the structure's own member and member type, so the checks below
  // exercise the compiler's layout rather than a byte copy.
  void (*set)(EventRecord&, std::uint64_t);
  // Widens the member to int64, so a signed member sign-extends and an unsigned one does not.
  std::int64_t (*get)(const EventRecord&);
};

// clang-format off
#define INT_FIELD(field, offset, size, isSigned)                                      \
  IntField{#field, offset, size, isSigned,                                            \
           [](EventRecord& r, std::uint64_t v) {                                      \
             r.field = static_cast<decltype(r.field)>(v);                             \
           },                                                                         \
           [](const EventRecord& r) { return static_cast<std::int64_t>(r.field); }}
// clang-format on

const IntField kIntFields[] = {
    INT_FIELD(database_version, 4, 2, false),  INT_FIELD(sequence, 8, 4, false),
    INT_FIELD(record_timestamp, 12, 4, false), INT_FIELD(record_seconds, 16, 1, false),
    INT_FIELD(recordedsec, 20, 4, false),      INT_FIELD(lcn, 24, 2, false),
    INT_FIELD(deleted, 58, 1, false),          INT_FIELD(nextrecord, 60, 4, true),
    INT_FIELD(eventid, 64, 2, false),          INT_FIELD(datastatus, 66, 1, false),
    INT_FIELD(runningstatus, 67, 1, false),    INT_FIELD(starttime, 68, 4, false),
    INT_FIELD(endtime, 72, 4, false),          INT_FIELD(timezone, 76, 2, true),
    INT_FIELD(duration, 78, 2, false),         INT_FIELD(satindex, 80, 2, false),
    INT_FIELD(networkid, 82, 2, false),        INT_FIELD(tsid, 84, 2, false),
    INT_FIELD(serviceid, 86, 2, false),        INT_FIELD(servicetype, 88, 1, false),
    INT_FIELD(servicenum, 92, 4, false),       INT_FIELD(parental, 100, 1, false),
    INT_FIELD(namelength, 101, 1, false),      INT_FIELD(descriptionlength, 102, 1, false),
    INT_FIELD(textlength, 104, 2, false),      INT_FIELD(citid, 8812, 4, false),
    INT_FIELD(genre, 8816, 1, false),          INT_FIELD(sourceflag, 8817, 1, false),
    INT_FIELD(eventextra, 8818, 2, false),     INT_FIELD(icechannel, 8820, 2, false),
    INT_FIELD(blocks, 8828, 4, false),         INT_FIELD(startblock, 8832, 4, false),
    INT_FIELD(effectiveend, 8836, 4, false),   INT_FIELD(satflag, 8840, 1, false),
    INT_FIELD(satposition, 8842, 2, false),
};

// A byte-array field.
struct ArrayField {
  const char* name;
  std::size_t offset;
  std::size_t size;
  // Returns the start of the member array; the size comes from sizeof the member, so the coverage
  // test also checks the declared array lengths against the offsets.
  void* (*at)(EventRecord&);
};

// clang-format off
#define ARRAY_FIELD(field, offset)                                                    \
  ArrayField{#field, offset, sizeof(EventRecord::field),                              \
             [](EventRecord& r) -> void* { return r.field; }}
// clang-format on

const ArrayField kArrayFields[] = {
    ARRAY_FIELD(magic, 0),        ARRAY_FIELD(chname, 26),       ARRAY_FIELD(lang, 96),
    ARRAY_FIELD(name, 106),       ARRAY_FIELD(description, 362), ARRAY_FIELD(text, 618),
    ARRAY_FIELD(unknown15, 8822),
};

// A byte range that no field owns; after initialisation it must stay zero.
struct Span {
  std::size_t offset;
  std::size_t size;
};
// The gaps between fields: {6, 2} lies between database_version (bytes 4..5) and sequence (from
// 8), and {8844, 48} runs from the end of satposition to byte 8892, the record size the append log
// reports.
const Span kReserved[] = {{6, 2},   {17, 3},   {59, 1},   {89, 3},
                          {103, 1}, {8810, 2}, {8841, 1}, {8844, 48}};

// The test value of the byte at `offset`: never zero, its top bit set on the
// last byte of a field so that sign extension shows.
byte patternByte(std::size_t offset, bool last) {
  // The multiply-and-modulo spreads offsets over 1..127, so neighbouring bytes differ and none is
  // zero. For example, offset 4 gives (4*37+11)%127+1 = 33, and as the last byte of a field it
  // becomes 33|0x80 = 0xA1.
  return static_cast<byte>(((offset * 37 + 11) % 127 + 1) | (last ? 0x80 : 0));
}

// Builds the field's value with byte k of the field in bits 8k..8k+7, so the expected image is
// little-endian with patternByte(offset+k) at image[offset+k].
std::uint64_t patternValue(const IntField& f) {
  std::uint64_t v = 0;
  for (std::size_t k = 0; k < f.size; k++)
    v |= static_cast<std::uint64_t>(patternByte(f.offset + k, k + 1 == f.size)) << (8 * k);
  return v;
}

// Unsigned fields read back as the pattern itself, and signed fields as v minus 2^bits. For
// example, timezone at 76 with size 2 has bytes 0x1E and 0xC3, so v = 0xC31E = 49950 and the value
// read is 49950 - 65536 = -15586.
std::int64_t expectedRead(const IntField& f) {
  const std::uint64_t v = patternValue(f);
  if (!f.isSigned) return static_cast<std::int64_t>(v);
  const int bits = static_cast<int>(f.size * 8);
  return static_cast<std::int64_t>(v) - (std::int64_t{1} << bits);  // top bit is set
}

// Every byte of the image must be claimed exactly once: a count of 0 shows an unlisted gap, and a
// count of 2 shows an overlap.
TEST(EventRecordLayout, FieldsAndReservedBytesCoverTheImageOnce) {
  std::vector<int> owners(kEvlgRecordSize, 0);
  auto claim = [&owners](std::size_t offset, std::size_t size) {
    // owners.at throws on a span that runs past the record size, so a bad offset fails the test
    // instead of counting out of bounds.
    for (std::size_t i = offset; i < offset + size; i++) owners.at(i)++;
  };
  for (const IntField& f : kIntFields) claim(f.offset, f.size);
  for (const ArrayField& f : kArrayFields) claim(f.offset, f.size);
  for (const Span& s : kReserved) claim(s.offset, s.size);
  for (int i = 0; i < kEvlgRecordSize; i++) EXPECT_EQ(owners[i], 1) << "byte " << i;
}

// Sets every field through the structure's members and checks the raw bytes, then copies the image
// into a second record and reads it back. This pins both the table offsets and the byte order.
TEST(EventRecordLayout, EncodeThenDecodeEveryField) {
  EventRecord record;
  // Initialising first is what leaves the reserved spans zero for the check below.
  evlgInitRecord(&record);
  for (const IntField& f : kIntFields) f.set(record, patternValue(f));
  for (const ArrayField& f : kArrayFields) {
    auto* bytes = static_cast<byte*>(f.at(record));
    // Array bytes never get the top bit (last is false), so the image comparison for arrays needs
    // no per-field rule.
    for (std::size_t k = 0; k < f.size; k++) bytes[k] = patternByte(f.offset + k, false);
  }

  byte image[kEvlgRecordSize];
  // The copy takes kEvlgRecordSize bytes, so the structure must be exactly that size for the
  // offsets to line up.
  std::memcpy(image, &record, sizeof image);
  for (const IntField& f : kIntFields) {
    for (std::size_t k = 0; k < f.size; k++)
      EXPECT_EQ(image[f.offset + k], patternByte(f.offset + k, k + 1 == f.size))
          << f.name << " byte " << k;
  }
  for (const ArrayField& f : kArrayFields) {
    for (std::size_t k = 0; k < f.size; k++)
      ASSERT_EQ(image[f.offset + k], patternByte(f.offset + k, false)) << f.name << " byte " << k;
  }
  for (const Span& s : kReserved) {
    for (std::size_t k = 0; k < s.size; k++)
      EXPECT_EQ(image[s.offset + k], 0) << "reserved byte " << s.offset + k;
  }

  // A separate record, so the getters can see only what came back from the image.
  EventRecord decoded;
  std::memcpy(&decoded, image, sizeof image);
  for (const IntField& f : kIntFields) EXPECT_EQ(f.get(decoded), expectedRead(f)) << f.name;
  for (const ArrayField& f : kArrayFields)
    EXPECT_EQ(std::memcmp(f.at(decoded), image + f.offset, f.size), 0) << f.name;
}

// The record is filled with 0xA5 before initialisation, so any byte the initialiser skips shows up
// as non-zero.
TEST(EventRecordLayout, FreshRecordHoldsOnlyMagicVersionAndOpenChain) {
  EventRecord record;
  std::memset(&record, 0xA5, sizeof record);
  evlgInitRecord(&record);
  byte image[kEvlgRecordSize];
  std::memcpy(image, &record, sizeof image);
  // The magic, followed by database_version 2 stored little-endian as 2, 0.
  const byte head[] = {'E', 'V', 'L', 'G', 2, 0};
  EXPECT_EQ(std::memcmp(image, head, sizeof head), 0);
  // nextrecord is signed and starts as -1, so all four of its bytes are 0xFF.
  for (int i = 60; i < 64; i++) EXPECT_EQ(image[i], 0xFF) << "nextrecord byte " << i;
  for (int i = 0; i < kEvlgRecordSize; i++) {
    if (i < static_cast<int>(sizeof head) || (i >= 60 && i < 64)) continue;
    ASSERT_EQ(image[i], 0) << "byte " << i;
  }
  EXPECT_EQ(record.nextrecord, -1);
}

// ---- Validation --------------------------------------------------------------

std::string records(int count) {
  // Builds a file of count freshly initialised records numbered by sequence from 1, so the records
  // differ while each still carries the magic and version 2.
  std::string file;
  for (int i = 0; i < count; i++) {
    EventRecord r;
    evlgInitRecord(&r);
    r.sequence = static_cast<dword>(i + 1);
    // Appends the structure's raw bytes, the same image a reader sees in a file.
    file.append(reinterpret_cast<const char*>(&r), sizeof r);
  }
  return file;
}

// Takes the file by value and returns a changed copy, so one case can nest two changes.
std::string withByte(std::string file, std::size_t at, char value) {
  file[at] = value;
  return file;
}

struct ValidationCase {
  const char* name;
  std::string file;
  // The check result that evlgValidate must give for this file.
  EvlgCheck expected;
};

// Lets gtest print a case by its name instead of dumping the structure's bytes.
void PrintTo(const ValidationCase& c, std::ostream* out) {
  *out << c.name;
}

constexpr std::size_t kRec = kEvlgRecordSize;
// Offset of the two-byte version field, 4 in the layout table.
constexpr std::size_t kVersionAt = offsetof(EventRecord, database_version);

// The cases fix the order of the checks: size, then empty, then the magic of the first and last
// records, then the version of the first record only. size_before_magic has no magic, but its size
// kRec+1 is not a whole number of records, so kEvlgInvalidSize is returned. magic_before_version
// breaks both the first record's version and the last record's magic, and expects kEvlgCorrupted.
// Middle records and later versions are never examined.
const ValidationCase kValidationCases[] = {
    {"one_record", records(1), kEvlgValid},
    {"three_records", records(3), kEvlgValid},
    {"one_byte_short", records(1).substr(0, kRec - 1), kEvlgInvalidSize},
    {"one_byte_long", records(1) + '\0', kEvlgInvalidSize},
    {"partial_second_record", records(2).substr(0, kRec + kRec / 2), kEvlgInvalidSize},
    {"size_before_magic", std::string(kRec + 1, 'x'), kEvlgInvalidSize},
    {"empty", "", kEvlgEmpty},
    {"first_without_magic", withByte(records(3), 0, 'e'), kEvlgCorrupted},
    {"last_without_magic", withByte(records(3), 2 * kRec + 3, 'g'), kEvlgCorrupted},
    {"single_record_without_magic", withByte(records(1), 1, 'v'), kEvlgCorrupted},
    {"middle_record_not_checked", withByte(records(3), kRec, 0), kEvlgValid},
    {"version_3", withByte(records(2), kVersionAt, 3), kEvlgUnsupportedVersion},
    {"version_high_byte", withByte(records(1), kVersionAt + 1, 1), kEvlgUnsupportedVersion},
    {"magic_before_version", withByte(withByte(records(2), kVersionAt, 3), kRec, 'X'),
     kEvlgCorrupted},
    {"later_version_not_checked", withByte(records(2), kRec + kVersionAt, 3), kEvlgValid},
};

class EvlgValidateTest : public ::testing::TestWithParam<ValidationCase> {};

TEST_P(EvlgValidateTest, GivesTheFirstFailingCheck) {
  const std::string& file = GetParam().file;
  // A copy of exactly the file's size, so that a read past its end is seen by the sanitizers.
  std::vector<byte> data(file.begin(), file.end());
  // An empty file is passed as a null pointer with size 0, so validation must not touch the
  // pointer when there are no bytes.
  EXPECT_EQ(evlgValidate(data.empty() ? nullptr : data.data(), data.size()), GetParam().expected);
}

// Each instance is named after its case in the test output.
INSTANTIATE_TEST_SUITE_P(Cases, EvlgValidateTest, ::testing::ValuesIn(kValidationCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Appending -----------------------------------------------------------------

constexpr const char* kEvlgPath = "/mnt/hd/ProgramFiles/Settings/Evlogue/0000004242.EVLG";

// The system library's own write, while a test replaces it.
std::int64_t (*realWrite)(int, const void*, std::uint64_t) = nullptr;

// Record-sized writes only: the log's lines pass untouched.
std::int64_t halfWrite(int fd, const void* buf, std::uint64_t size) {
  // Halves only record-sized writes and reports the half as written: a short write with no error.
  return realWrite(fd, buf, size == kRec ? size / 2 : size);
}
std::int64_t halfThenFail(int fd, const void* buf, std::uint64_t size) {
  // Other sizes, such as log lines, go to the real write.
  if (size != kRec) return realWrite(fd, buf, size);
  // Half the record reaches the file before the call reports EIO, so the file has grown even
  // though the write returned -1.
  realWrite(fd, buf, size / 2);
  errno = EIO;
  return -1;
}
std::int64_t noSpace(int fd, const void* buf, std::uint64_t size) {
  // Refuses with ENOSPC without writing a byte.
  if (size != kRec) return realWrite(fd, buf, size);
  errno = ENOSPC;
  return -1;
}

using WriteFn = std::int64_t (*)(int, const void*, std::uint64_t);

struct AppendCase {
  const char* name;
  int recordsBefore;  ///< -1: no file yet
  WriteFn write;      ///< null: the system library's own
  // 0 on success and -1 on failure, as evlgAppendRecord returns them.
  int expectedResult;
  const char* expectedLog;  ///< null: no error logged
};

void PrintTo(const AppendCase& c, std::ostream* out) {
  *out << c.name;
}

// The expected logs carry the numbers. A half write is 4446 of 8892 bytes, and with two records
// already in the file it is restored to 2*8892 = 17784. When the write returns -1 the count
// reported is 0, even though halfThenFail put half a record on disk. A new file that was cut short
// is removed rather than restored.
const AppendCase kAppendCases[] = {
    {"new_file", -1, nullptr, 0, nullptr},
    {"third_record", 2, nullptr, 0, nullptr},
    {"short_write_restores", 2, halfWrite, -1,
     "ERROR - saveEventinfo: Short write to '/mnt/hd/ProgramFiles/Settings/Evlogue/"
     "0000004242.EVLG' (4446 of 8892 bytes), file restored to 17784 bytes.\r\n"},
    {"failed_write_after_partial_restores", 1, halfThenFail, -1,
     "(0 of 8892 bytes), file restored to 8892 bytes.\r\n"},
    {"no_space_leaves_file", 1, noSpace, -1, "(0 of 8892 bytes), file restored to 8892 bytes."},
    {"short_write_on_new_file_removes_it", -1, halfWrite, -1,
     "(4446 of 8892 bytes), file removed.\r\n"},
};

class EvlgAppendTest : public ReceiverTest, public ::testing::WithParamInterface<AppendCase> {
 protected:
  void SetUp() override {
    ReceiverTest::SetUp();
    // Level 2 is the level at which these tests expect the ERROR lines to appear in the captured
    // log.
    mValLogging = 2;
    // Saves the real write before any case replaces it; the replacement functions call through
    // this pointer.
    realWrite = evlSysLib.write;
  }
  void TearDown() override {
    // Restores the real write even when an assertion ended the test early, so no replacement
    // carries over into a later test.
    evlSysLib.write = realWrite;
    ReceiverTest::TearDown();
  }
};

TEST_P(EvlgAppendTest, LeavesAWholeFile) {
  const AppendCase& c = GetParam();
  // With no file yet, the expected earlier content is empty.
  const std::string before = c.recordsBefore >= 0 ? records(c.recordsBefore) : std::string();
  if (c.recordsBefore >= 0) {
    ASSERT_TRUE(sim::writeDiskFile(kEvlgPath, before));
  }

  EventRecord added;
  evlgInitRecord(&added);
  added.sequence = 99;
  std::strcpy(added.name, "Film");
  // The replacement is in force only for the append call itself.
  if (c.write != nullptr) evlSysLib.write = c.write;
  const int result = evlgAppendRecord(kEvlgPath, added);
  evlSysLib.write = realWrite;

  EXPECT_EQ(result, c.expectedResult);
  std::string after;
  const bool exists = sim::readDiskFile(kEvlgPath, &after);
  if (result == 0) {
    ASSERT_TRUE(exists);
    // On success the file must hold the earlier bytes followed by exactly the new record's image.
    EXPECT_EQ(after, before + std::string(reinterpret_cast<const char*>(&added), sizeof added));
  } else {
    // On failure, a file that did not exist must not be left behind, and one that did must be
    // unchanged.
    EXPECT_EQ(exists, c.recordsBefore >= 0);
    EXPECT_EQ(after, before);  // byte for byte as it was
  }
  // Whatever file remains, success or failure, must pass the reader's validation.
  if (exists && !after.empty()) {
    EXPECT_EQ(evlgValidate(after.data(), after.size()), kEvlgValid);
  }
  if (c.expectedLog != nullptr) {
    EXPECT_NE(log().find(c.expectedLog), std::string::npos) << log();
  } else {
    // With no message expected, no line of the log may contain ERROR.
    EXPECT_EQ(log().find("ERROR"), std::string::npos) << log();
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, EvlgAppendTest, ::testing::ValuesIn(kAppendCases),
                         [](const auto& info) { return std::string(info.param.name); });

class EvlgAppendFailureTest : public ReceiverTest {};

// An append into a folder that does not exist must return -1, log the open error and create
// nothing.
TEST_F(EvlgAppendFailureTest, UnopenableFileIsLoggedAndNothingCreated) {
  mValLogging = 2;
  EventRecord record;
  evlgInitRecord(&record);
  const char* path = "/mnt/hd/NoSuchFolder/0000000001.EVLG";
  EXPECT_EQ(evlgAppendRecord(path, record), -1);
  EXPECT_NE(log().find("ERROR - saveEventinfo: Unable to open '/mnt/hd/NoSuchFolder/"
                       "0000000001.EVLG'.\r\n"),
            std::string::npos)
      << log();
  std::string content;
  EXPECT_FALSE(sim::readDiskFile(path, &content));
}

}  // namespace
