/*
 * Collects each problem of a record area as one message, in file order. checkRecordArea copies the
 * whole records into aligned EventRecord values and runs checkRecord on each: magic first, then
 * version, text fields, reserved bytes, deleted flag and times. It walks the kept-record chain
 * only when the area is not cut off and is processed. It ends with the loader's own evlgValidate
 * verdict. One Problems value is shared through a pointer, and the helpers only append to it, so
 * the order of the calls fixes the order of the messages.
 */
#include "tools/evlg/evlg_check.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "capture/event_record.h"
#include "external/web_event.h"
#include "tools/evlg/evlg_records.h"

namespace evlg {

namespace {

struct Problems {
  std::vector<std::string> list;

  // Formats into a 256-byte buffer, and vsnprintf cuts a longer message to 255 characters with a
  // closing NUL. The attribute's indices 2 and 3 count the implicit this as argument 1, so the
  // compiler checks every call's arguments against its format.
  void add(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    list.emplace_back(text);
  }
};

// Used both to report a record and to leave non-records out of the chain walk.
bool hasMagic(const EventRecord& record) {
  return std::memcmp(record.magic, kEvlgMagic, sizeof kEvlgMagic) == 0;
}

// The text fields end with a NUL inside their field, and the rest is zero.
void checkTexts(Problems* problems, int index, const EventRecord& record) {
  const struct {
    const char* name;
    const char* field;
    std::size_t size;
  } fields[] = {
      {"chname", record.chname, sizeof record.chname},
      {"lang", record.lang, sizeof record.lang},
      {"name", record.name, sizeof record.name},
      {"description", record.description, sizeof record.description},
      {"text", record.text, sizeof record.text},
  };
  for (const auto& field : fields) {
    // strnlen never reads past the field, and a field without a NUL yields exactly its size. For a
    // 4-byte field holding "de\0\0", length is 2 and byte 3 is checked. "de\0x" reports byte 3.
    const std::size_t length = strnlen(field.field, field.size);
    if (length == field.size) {
      problems->add("record %d: %s has no terminating NUL within its %zu bytes", index, field.name,
                    field.size);
      continue;
    }
    // Starts after the NUL itself, and the break keeps it to one message per field, naming the
    // first nonzero byte.
    for (std::size_t i = length + 1; i < field.size; i++) {
      if (field.field[i] == '\0') continue;
      problems->add("record %d: %s has bytes after its terminating NUL (byte %zu)", index,
                    field.name, i);
      break;
    }
  }
}

// Every byte that is not a field is zero in a record.
void checkReserved(Problems* problems, int index, const EventRecord& record) {
  const struct {
    const byte* bytes;
    std::size_t size;
  } reserved[] = {
      {record.reserved6, sizeof record.reserved6},
      {record.reserved17, sizeof record.reserved17},
      {&record.reserved59, 1},
      {record.reserved89, sizeof record.reserved89},
      {&record.reserved103, 1},
      {record.reserved8810, sizeof record.reserved8810},
      {&record.reserved8841, 1},
      {record.reserved8844, sizeof record.reserved8844},
  };
  // Offsets are measured from the record's first byte, so each message gives the byte position
  // inside the record.
  const auto* start = reinterpret_cast<const byte*>(&record);
  for (const auto& range : reserved) {
    for (std::size_t i = 0; i < range.size; i++) {
      if (range.bytes[i] == 0) continue;
      problems->add("record %d: reserved byte %td is not zero", index, range.bytes + i - start);
      break;
    }
  }
}

void checkRecord(Problems* problems, int index, const EventRecord& record) {
  // Without the magic the other fields cannot be interpreted, so this record gets only this
  // message.
  if (!hasMagic(record)) {
    problems->add("record %d: does not begin with \"EVLG\" (damaged or not a record)", index);
    return;
  }
  if (record.database_version != kEvlgVersion)
    problems->add("record %d: version %u, only version %u is known", index, record.database_version,
                  kEvlgVersion);
  checkTexts(problems, index, record);
  checkReserved(problems, index, record);
  if (record.deleted > 1)
    problems->add("record %d: deleted flag is %u, not 0 or 1", index, record.deleted);
  // Both times are turned into text by webEventDate for the message, with the start rendered first
  // into its own string.
  if (record.endtime < record.starttime) {
    std::string start = webEventDate(record.starttime, 0);
    problems->add("record %d: ends (%s) before it starts (%s)", index,
                  webEventDate(record.endtime, 0), start.c_str());
  }
}

// In a processed area the kept records are chained in index order and the
// last record names the first kept one; deleted records are out of the chain.
void checkChain(Problems* problems, const std::vector<EventRecord>& records) {
  // Walks backwards from the second-to-last record, with nextKept holding the nearest kept record
  // above i. Example with records 0 to 3, record 1 deleted: record 2 must name 3, record 1 must
  // hold -1, record 0 must name 2, and record 3 must name 0.
  const int last = static_cast<int>(records.size()) - 1;
  int nextKept = last;  // the kept record after the current one
  for (int i = last - 1; i >= 0; i--) {
    const EventRecord& record = records[i];
    // A record without the magic was already reported, and it never becomes a chain target.
    if (!hasMagic(record)) continue;
    if (record.deleted != 0) {
      if (record.nextrecord != -1)
        problems->add("record %d: deleted, but chained to record %d", i,
                      static_cast<int>(record.nextrecord));
      continue;
    }
    if (record.nextrecord != nextKept)
      problems->add(
          "record %d: kept, but its nextrecord is %d instead of %d (the next kept record)", i,
          static_cast<int>(record.nextrecord), nextKept);
    nextKept = i;
  }
  // After the loop, nextKept is the lowest kept index, or last when no record below it is kept.
  // The last record's nextrecord must name it, which closes the chain.
  const int head = static_cast<int>(records[last].nextrecord);
  if (head != nextKept)
    problems->add("record %d (the last): nextrecord is %d instead of %d (the first kept record)",
                  last, head, nextKept);
}

}  // namespace

std::vector<std::string> checkRecordArea(const unsigned char* data, std::size_t size) {
  Problems problems;
  // Example: for two and a half records of bytes, count is 2 and rest is half a record. Both whole
  // records are still checked, but the chain is skipped.
  const std::size_t count = size / kEvlgRecordSize;
  const std::size_t rest = size % kEvlgRecordSize;
  if (rest != 0)
    problems.add(
        "size %zu is not a whole number of %d-byte records (%zu whole records and %zu "
        "bytes more: cut off or damaged)",
        size, kEvlgRecordSize, count, rest);
  if (count == 0) problems.add("holds no whole record");
  // The copy gives aligned fields and leaves out a trailing partial record. The guard skips memcpy
  // for an empty area.
  std::vector<EventRecord> records(count);
  if (count > 0) std::memcpy(records.data(), data, count * kEvlgRecordSize);
  for (std::size_t i = 0; i < count; i++) checkRecord(&problems, static_cast<int>(i), records[i]);
  // A processed area (the last record's nextrecord is not -1) carries the
  // loader's chain; an unprocessed one is judged afresh at the next load. A
  // cut-off area has lost its last record, and with it the chain's head.
  if (rest == 0 && count > 0 && hasMagic(records.back()) && records.back().nextrecord != -1)
    checkChain(&problems, records);
  // Runs on the original bytes and size, so a partial tail counts here too.
  const EvlgCheck check = evlgValidate(data, size);
  if (check != kEvlgValid)
    problems.add("the receiver will not load these records: %s", validationText(check));
  return problems.list;
}

}  // namespace evlg
