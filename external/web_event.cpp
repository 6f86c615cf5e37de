#include "external/web_event.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "config/genre.h"
#include "config/parental.h"
#include "external/json_date.h"
#include "external/reply_text.h"
#include "support/charset.h"

namespace {

// The character table of texts without a selector, as the capture converts
// the names and descriptions with it.
constexpr byte kEventCharTable = 9;

constexpr std::size_t kTextField = sizeof(EventRecord::text);

// A field's text (up to its NUL, never past the field) converted to UTF-8.
// Each converted source byte takes at most 3 bytes.
char fieldSource[kTextField + 1];
char fieldUTF8[3 * kTextField + 1];

const char* fieldToUTF8(const char* field, std::size_t size) {
  const std::size_t n = strnlen(field, size);
  // Printable ASCII is the same in every table and in UTF-8: nothing to convert.
  std::size_t plain = 0;
  while (plain < n && static_cast<byte>(field[plain]) >= 0x20 &&
         static_cast<byte>(field[plain]) < 0x7F)
    plain++;
  if (plain == n) {
    std::memcpy(fieldUTF8, field, n);
    fieldUTF8[n] = '\0';
    return fieldUTF8;
  }
  std::memcpy(fieldSource, field, n);
  fieldSource[n] = '\0';
  // A text marked as UTF-8 is taken as broadcast, and a broadcast may be
  // broken: a byte that starts no valid sequence becomes U+FFFD, so that the
  // JSON stays UTF-8.
  if (GetCharTable(fieldSource, kEventCharTable) == kCharTableUTF8) {
    CopyAsValidUTF8(fieldUTF8, sizeof fieldUTF8, SkipCharTableBytes(fieldSource));
    return fieldUTF8;
  }
  StrToUTF8(fieldSource, fieldUTF8, sizeof fieldUTF8, kEventCharTable);
  return fieldUTF8;
}

struct Reply {
  char* buffer;
  dword size;
  dword* length;

  void text(const char* s) { stringCat(buffer, size, length, s, 0); }
  void escaped(const char* s) { stringCatEscape(buffer, size, length, s, 0); }
  void line(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    char line[128];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (n > 0) stringCat(buffer, size, length, line, static_cast<dword>(n));
  }
  // "\t\"key\":\"" escaped text "\",\r\n"
  void textLine(const char* key, const char* value) {
    line("\t\"%s\":\"", key);
    escaped(value);
    text("\",\r\n");
  }
};

}  // namespace

const char* webEventText(const char* field, std::size_t size) {
  if (field == nullptr) return "";
  return fieldToUTF8(field, size < kTextField ? size : kTextField);
}

const char* webEventDate(dword time, byte seconds) {
  static char unknown[] = "0000/00/00 00:00:00";
  // ToppyDateToJSON takes 0 for "now"; a record's 0 is a time it never had.
  if (time == 0) return unknown;
  return ToppyDateToJSON(time, seconds);
}

int webEventObject(char* buffer, dword bufferSize, dword* length, const EventRecord& record,
                   int index, int first, int auFlag, int descriptionMode) {
  if (buffer == nullptr || length == nullptr) return 0;
  Reply r{buffer, bufferSize, length};
  r.line(first ? "\t{\"database_version\":%d,\r\n" : "\t,{\"database_version\":%d,\r\n",
         record.database_version);
  r.line("\t\"index\":%d,\r\n", index);
  // Unsigned 32-bit fields are written unsigned, the same on every target.
  r.line("\t\"sequence\":%u,\r\n", record.sequence);
  r.line("\t\"record_timestamp\":\"%s\",\r\n",
         webEventDate(record.record_timestamp, record.record_seconds));
  r.line("\t\"recordedsec\":%u,\r\n", record.recordedsec);
  r.line("\t\"lcn\":%d,\r\n", record.lcn);
  // The channel name as a valid file name, escaped like every other text: a
  // file name may still hold a quote or a backslash.
  fieldToUTF8(record.chname, sizeof record.chname);
  r.textLine("chname", MakeValidFileName(fieldUTF8, kLegalNoControl));
  r.line("\t\"deleted\":%d,\r\n", record.deleted);
  r.line("\t\"nextrecord\":%d,\r\n", static_cast<int>(record.nextrecord));
  r.line("\t\"eventid\":%d,\r\n", record.eventid);
  r.line("\t\"datastatus\":%d,\r\n", record.datastatus);
  r.line("\t\"runningstatus\":%d,\r\n", record.runningstatus);
  r.line("\t\"starttime\":\"%s\",\r\n", webEventDate(record.starttime, 0));
  r.line("\t\"endtime\":\"%s\",\r\n", webEventDate(record.endtime, 0));
  r.line("\t\"timezone\":%d,\r\n", record.timezone);
  r.line("\t\"duration\":%d,\r\n", record.duration);
  r.line("\t\"satindex\":%d,\r\n", record.satindex);
  r.line("\t\"networkid\":%d,\r\n", record.networkid);
  r.line("\t\"tsid\":%d,\r\n", record.tsid);
  r.line("\t\"serviceid\":%d,\r\n", record.serviceid);
  r.line("\t\"servicetype\":%d,\r\n", record.servicetype);
  r.line("\t\"servicenum\":%u,\r\n", record.servicenum);
  // The language code as stored, escaped: it comes from the broadcast, so a
  // byte that starts no UTF-8 sequence is written as U+FFFD (three bytes, fewer
  // than the six of an escaped control byte: the object's largest size holds).
  char lang[sizeof record.lang + 1] = {};
  std::memcpy(lang, record.lang, strnlen(record.lang, sizeof record.lang));
  char langUTF8[3 * sizeof record.lang + 1];
  CopyAsValidUTF8(langUTF8, sizeof langUTF8, lang);
  r.textLine("lang", langUTF8);
  r.line("\t\"parental\":%d,\r\n", record.parental);
  r.textLine("parental_text", record.parental < kParentalCount
                                  ? fieldToUTF8(gParental[record.parental], kParentalLabelSize)
                                  : "");
  r.textLine("name", fieldToUTF8(record.name, sizeof record.name));
  r.textLine("description", fieldToUTF8(record.description, sizeof record.description));
  r.textLine("text", fieldToUTF8(record.text, sizeof record.text));
  r.line("\t\"citid\":%u,\r\n", record.citid);
  r.line("\t\"genre\":%d,\r\n", record.genre);
  char genre[kGenreTextSize] = {};
  if (record.genre != 0)
    FindGenreDescription(auFlag, descriptionMode, record.genre, record.sourceflag, genre);
  r.textLine("genre_text", fieldToUTF8(genre, sizeof genre));
  r.line("\t\"sourceflag\":%d,\r\n", record.sourceflag);
  r.line("\t\"icechannel\":%d,\r\n", record.icechannel);
  const byte* u = record.unknown15;
  r.line("\t\"unknown15\":\"0x%02x%02x%02x%02x%02x%02x\",\r\n", u[0], u[1], u[2], u[3], u[4], u[5]);
  r.line("\t\"blocks\":%u,\r\n", record.blocks);
  r.line("\t\"startblock\":%u}\r\n", record.startblock);
  return bufferSize > 0 && *length < bufferSize - 1 ? 1 : 0;
}
