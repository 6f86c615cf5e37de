/*
 * Builds JSON replies for the web front end in memory from TAP_MemAlloc, handed back in WebReply
 * for the caller to own. Each public function opens a buffer sized for its fixed lines plus
 * echoRoom, appends lines through stringCat, and ends with a timestamp line. When the allocation
 * fails it returns false and leaves text null. The records reply writes one event object per
 * record through webEventObject. It grows the buffer when an object does not fit and keeps
 * kTailRoom free for the closing lines.
 */
#include "external/web_reply.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "config/settings.h"
#include "core/globals.h"
#include "external/json_date.h"
#include "external/reply_text.h"
#include "external/web_event.h"
#include "platform/tap_api.h"
#include "support/charset.h"

namespace {

// Room kept free behind the event objects for the closing lines.
constexpr dword kTailRoom = 256;

const char kContent[] = "{\"content\":\"evlogue\",\r\n";
const char kArchiveContent[] = "{\"content\":\"evlogue_archive\",\r\n";

bool open(WebReply* reply, dword size) {
  reply->length = 0;
  reply->size = 0;
  reply->text = static_cast<char*>(TAP_MemAlloc(size));
  if (reply->text == nullptr) return false;
  reply->size = size;
  reply->text[0] = '\0';
  return true;
}

void add(WebReply* reply, const char* text) {
  stringCat(reply->text, reply->size, &reply->length, text, 0);
}

// Formatted lines are cut to 159 bytes, so values of any length go through addValue instead.
void addf(WebReply* reply, const char* format, ...) __attribute__((format(printf, 2, 3)));
void addf(WebReply* reply, const char* format, ...) {
  char line[160];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (n > 0) add(reply, line);
}

// A value as received may hold any byte: valid UTF-8 sequences stay, every
// other byte from 0x80 up is taken as a Latin-1 character, so that the reply
// is valid UTF-8; then it is escaped.
void addValue(WebReply* reply, const char* value) {
  // Example: a lone byte 0xE9 becomes 0xC3 0xA9, from 0xC0 | 3 and 0x80 | 0x29; ASCII bytes pass
  // one at a time through the escaper, so quotes and control bytes come out escaped.
  char piece[8];
  for (const char* p = value; *p != '\0';) {
    const auto c = static_cast<byte>(*p);
    if (c < 0x80) {
      stringCatEscape(reply->text, reply->size, &reply->length, p, 1);
      p++;
      continue;
    }
    const int n = UTF8SequenceLength(p, 4);
    if (n > 0) {
      stringCat(reply->text, reply->size, &reply->length, p, static_cast<dword>(n));
      p += n;
      continue;
    }
    piece[0] = static_cast<char>(0xC0 | c >> 6);
    piece[1] = static_cast<char>(0x80 | (c & 0x3F));
    stringCat(reply->text, reply->size, &reply->length, piece, 2);
    p++;
  }
}

void textLine(WebReply* reply, const char* key, const char* value) {
  addf(reply, "\"%s\":\"", key);
  addValue(reply, value != nullptr ? value : "");
  add(reply, "\",\r\n");
}

void echoLines(WebReply* reply, const WebEcho& echo) {
  textLine(reply, "requested_file", echo.file);
  textLine(reply, "requested_dir", echo.dir);
  textLine(reply, "requested_file_hex", echo.fileHex);
  addf(reply, "\"requested_inode\":%lu,\r\n", static_cast<unsigned long>(echo.inode));
}

void finalTimestamp(WebReply* reply) {
  addf(reply, "\"timestamp\":\"%s\"}\r\n", ToppyDateToJSON(0, 0));
}

dword length(const char* text) {
  return text != nullptr ? static_cast<dword>(std::strlen(text)) : 0;
}

// Fixed texts plus the echoed values at their widest (a byte escaped as
// \u00XX takes 6).
dword echoRoom(const WebEcho& echo) {
  // Example: a file of 10 bytes, a dir of 20 and no hex give 180 bytes.
  return 6 * (length(echo.file) + length(echo.dir) + length(echo.fileHex));
}

// Makes room for `need` more bytes behind the reply; false when the memory
// cannot grow.
bool grow(WebReply* reply, dword need) {
  // Free room must exceed need, leaving a byte for the NUL. The size grows by need or by half,
  // whichever is larger: 100000 bytes and a need of 55608 (one largest object plus kTailRoom) give
  // 155608. A size that wraps past 32 bits is refused.
  if (reply->size - reply->length > need) return true;
  const dword wanted = reply->size + (need > reply->size / 2 ? need : reply->size / 2);
  if (wanted < reply->size) return false;
  auto* larger = static_cast<char*>(TAP_MemAlloc(wanted));
  if (larger == nullptr) return false;
  // length + 1 keeps the NUL, and the old memory is freed only once the copy is made.
  std::memcpy(larger, reply->text, reply->length + 1);
  TAP_MemFree(reply->text);
  reply->text = larger;
  reply->size = wanted;
  return true;
}

// 997 and any other unlisted code fall to the default message.
const char* refusalMessage(int code) {
  switch (code) {
    case 99: return "OSD on screen";
    case 999: return "No File and-or Dir provided in POST";
    case 998: return "Unknown function.";
    default: return "Request not readable.";
  }
}

const char* archiveMessage(int code) {
  switch (code) {
    case 0: return "Evlogue external archive request success.";
    case 11: return "Evlogue found file already archived.";
    case 12: return "Evlogue failed external archive, at checkPlayback.";
    default: return "Evlogue failed external archive, at copyEvlgToINF.";
  }
}

}  // namespace

bool webReplyRecords(WebReply* reply, dword size, const EventRecord* records, int count,
                     int activeOnly, int archived, const WebEcho& echo) {
  if (!open(reply, size + echoRoom(echo))) return false;
  add(reply, kContent);
  add(reply, "\"error_code\":0,\r\n");
  addf(reply, "\"archived\":%d,\r\n", archived);
  echoLines(reply, echo);
  add(reply, "\"events\":\r\n[\r\n");
  int written = 0;
  for (int i = 0; i < count; i++) {
    // Deleted records are skipped when only active ones are asked for, yet each object keeps its
    // place i in the whole set, so indexes may skip numbers.
    if (activeOnly && records[i].deleted != 0) continue;
    const dword before = reply->length;
    bool whole = false;
    // One pass as a rule; an object that does not fit is written again into
    // grown memory, and when the memory cannot grow the reply ends before it.
    for (int attempt = 0; attempt < 2 && !whole; attempt++) {
      // The second attempt first grows by one object at its largest plus kTailRoom, which takes
      // the whole object.
      if (attempt == 1 && !grow(reply, kWebEventMaxSize + kTailRoom)) break;
      reply->length = before;
      reply->text[before] = '\0';
      // The limit ends kTailRoom short of the buffer, leaving room for the closing lines; written
      // == 0 marks the first object, whose line has no comma.
      whole = webEventObject(reply->text, reply->size - kTailRoom, &reply->length, records[i], i,
                             written == 0, gAUToppyFlag, mValEPGDescriptions) != 0;
    }
    // An object that fit in neither attempt is removed and the set ends before it, so the JSON
    // stays whole and "count" tells how many objects came.
    if (!whole) {
      reply->length = before;
      reply->text[before] = '\0';
      break;
    }
    written++;
  }
  add(reply, "],\r\n");
  addf(reply, "\"timestamp\":\"%s\",\r\n", ToppyDateToJSON(0, 0));
  addf(reply, "\"count\":%d}\r\n", written);
  return true;
}

bool webReplyNoRecords(WebReply* reply, int code, int errorRecords, const WebEcho& echo) {
  if (!open(reply, 2048 + echoRoom(echo))) return false;
  add(reply, kContent);
  add(reply, "\"count\":0,\r\n");
  echoLines(reply, echo);
  addf(reply, "\"error_code\":%d,\r\n", code);
  addf(reply, "\"error_records\":%d,\r\n", errorRecords);
  // Code 1 reports the memory failure; any other code reports no records.
  addf(reply, "\"error_message\":\"%s\",\r\n",
       code == 1 ? "Insufficient RAM." : "No EVLG records found.");
  finalTimestamp(reply);
  return true;
}

bool webReplyArchive(WebReply* reply, int code, const WebEcho& echo) {
  if (!open(reply, 4096 + echoRoom(echo))) return false;
  add(reply, kArchiveContent);
  add(reply, "\"count\":0,\r\n");
  echoLines(reply, echo);
  addf(reply, "\"error_code\":%d,\r\n", code);
  addf(reply, "\"error_message\":\"%s\",\r\n", archiveMessage(code));
  finalTimestamp(reply);
  return true;
}

bool webReplyRefusal(WebReply* reply, int code) {
  if (!open(reply, 1024)) return false;
  add(reply, kContent);
  add(reply, "\"count\":0,\r\n");
  addf(reply, "\"error_code\":%d,\r\n", code);
  addf(reply, "\"error_message\":\"%s\",\r\n", refusalMessage(code));
  finalTimestamp(reply);
  return true;
}
