/*
 * Turns RecordSets into three outputs: a column-aligned text table, a JSON document built from
 * webEventObject's per-record objects, and one XMLTV document over several sets. Every record text
 * goes through field, which converts it with webEventText and then printableText. That keeps
 * control characters out of a terminal or XML, and oneLine further flattens the text for
 * single-line cells and titles. Times are split with mjdOf, hourOf and minuteOf, and
 * TAP_ExtractMjd gives the calendar date. The kept helper decides what is shown: deleted records
 * appear only with all set, and never in XMLTV.
 */
#include "tools/evlg/evlg_render.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <set>

#include "config/genre.h"
#include "config/parental.h"
#include "external/web_event.h"
#include "platform/tap_api.h"
#include "support/charset.h"
#include "support/time.h"

namespace evlg {

namespace {

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// vsnprintf cuts anything past 511 bytes. Every caller here formats numbers, dates or fixed
// labels, all far shorter.
std::string format(const char* fmt, ...) {
  char text[512];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  return text;
}

// A record's text field as UTF-8 (the event object's conversion), printable.
std::string field(const char* text, std::size_t size) {
  return printableText(webEventText(text, size));
}

std::string oneLine(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  std::replace(text.begin(), text.end(), '\t', ' ');
  return text;
}

std::string genreText(const EventRecord& record, const GenreChoice& choice) {
  // A zero genre gives an empty text: an empty cell in the table and no category in XMLTV.
  if (record.genre == 0) return "";
  char text[kGenreTextSize] = {};
  // FindGenreDescription writes into a zeroed buffer, and field bounds the read by its size.
  FindGenreDescription(choice.auFlag, choice.mode, record.genre, record.sourceflag, text);
  return field(text, sizeof text);
}

struct Date {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
};

Date dateOf(dword time) {
  Date date;
  word year = 0;
  byte month = 0, day = 0, weekDay = 0;
  // A zero day number skips TAP_ExtractMjd, so the date stays 0000-00-00 while hour and minute
  // still come from time.
  if (mjdOf(time) != 0) TAP_ExtractMjd(mjdOf(time), &year, &month, &day, &weekDay);
  date.year = year;
  date.month = month;
  date.day = day;
  date.hour = hourOf(time);
  date.minute = minuteOf(time);
  return date;
}

// "2026-12-12 20:15"; "-" for a time that is not known.
std::string dateText(dword time) {
  if (time == 0) return "-";
  const Date d = dateOf(time);
  return format("%04d-%02d-%02d %02d:%02d", d.year, d.month, d.day, d.hour, d.minute);
}

// The end as a clock time when it lies on the start's day, else in full.
std::string endText(dword start, dword end) {
  // Example: a start at 20:15 and an end at 22:00 on the same day give "22:00", and an end past
  // midnight gives the full date. A zero end gives "-"; a zero start with a nonzero end gives the
  // full date.
  if (end == 0 || start == 0 || mjdOf(start) != mjdOf(end)) return dateText(end);
  return format("%02d:%02d", hourOf(end), minuteOf(end));
}

std::size_t displayWidth(const std::string& text) {
  std::size_t width = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) width++;
  return width;
}

std::string pad(const std::string& text, std::size_t width) {
  const std::size_t w = displayWidth(text);
  // Text at or beyond the width is left as it is and never cut.
  return w >= width ? text : text + std::string(width - w, ' ');
}

std::string channelText(const EventRecord& record) {
  const std::string name = oneLine(field(record.chname, sizeof record.chname));
  if (record.lcn == 0) return name.empty() ? "-" : name;
  // Example: lcn 101 with the name "News" gives "101 News". lcn 0 with an empty name gives "-".
  return format("%u", record.lcn) + (name.empty() ? "" : " " + name);
}

void appendIndented(std::string* out, const char* label, const std::string& text) {
  if (text.empty()) return;
  *out += format("      %s: ", label);
  for (char c : text) {
    *out += c;
    // Continuation lines get eight spaces, two past the label's indent, so a multi-line text stays
    // under its label.
    if (c == '\n') *out += "        ";
  }
  *out += "\n";
}

// XML text with the five special characters as references.
std::string xmlEscape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

// "20261212201500 +0100": the local time with the record's offset from UTC.
std::string xmltvTime(dword time, int offsetMinutes) {
  const Date d = dateOf(time);
  // The sign comes from offsetMinutes and the magnitude splits into hours and minutes, so -90
  // gives "-0130". The % 100 keeps the hour to two digits even for an oversized offset.
  const int offset = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
  return format("%04d%02d%02d%02d%02d00 %c%02d%02d", d.year, d.month, d.day, d.hour, d.minute,
                offsetMinutes < 0 ? '-' : '+', offset / 60 % 100, offset % 60);
}

// The record's language as an XML language code, when it is one (2 or 3
// lower-case letters).
std::string languageOf(const EventRecord& record) {
  const std::size_t n = strnlen(record.lang, sizeof record.lang);
  // Only 2- or 3-character codes qualify. Upper case is lowered and any other character rejects
  // the code, so "EN" gives "en" and "e1" gives nothing.
  if (n < 2 || n > 3) return "";
  std::string code(record.lang, n);
  for (char& c : code) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c < 'a' || c > 'z') return "";
  }
  return code;
}

std::string channelId(const EventRecord& record) {
  // Built from the three ids alone, so the same service in different sets shares one channel
  // element.
  return format("%u.%u.%u.dvb", record.networkid, record.tsid, record.serviceid);
}

bool kept(const EventRecord& record, bool all) {
  return all || record.deleted == 0;
}

}  // namespace

std::string printableText(const std::string& text) {
  std::string out;
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      // ASCII controls other than tab and line feed, and DEL, become spaces. All other ASCII is
      // copied as it is.
      out += (c < 0x20 && c != '\t' && c != '\n') || c == 0x7F ? ' ' : static_cast<char>(c);
      i++;
      continue;
    }
    // A zero length is taken as no sequence within the remaining n - i bytes. One replacement
    // character is written for that single byte, and scanning resumes at the next.
    const int length = UTF8SequenceLength(text.data() + i, n - i);
    if (length == 0) {
      out += "\xEF\xBF\xBD";  // not UTF-8: the replacement character
      i++;
      continue;
    }
    const dword codePoint = UTF8ToUTF32(text.data() + i, nullptr);
    // U+008A becomes a line feed. The rest of C1 and U+FFFE and U+FFFF become spaces, and any
    // other code point is copied as its original bytes.
    if (codePoint == 0x8A)
      out += '\n';  // the DVB line break
    else if ((codePoint >= 0x80 && codePoint <= 0x9F) || codePoint == 0xFFFE || codePoint == 0xFFFF)
      out += ' ';
    else
      out.append(text, i, static_cast<std::size_t>(length));
    i += static_cast<std::size_t>(length);
  }
  return out;
}

std::string showTable(const RecordSet& set, bool all, bool details, const GenreChoice& genre) {
  int deleted = 0;
  // Counted over the whole set, shown or not, so the header line reports the deleted records even
  // when all is false.
  for (const EventRecord& record : set.records) deleted += record.deleted != 0 ? 1 : 0;
  std::string out = set.path + format(": %zu records", set.records.size());
  if (deleted > 0) out += format(", %d deleted as duplicates or outside the recording", deleted);
  out += set.archived ? ", from the .inf's archive block\n" : "\n";

  const std::vector<std::string> heading = {"#",       "Start", "End",   "Dur",
                                            "Channel", "Name",  "Genre", "Remembered"};
  std::vector<std::vector<std::string>> rows;
  std::vector<const EventRecord*> shown;
  for (std::size_t i = 0; i < set.records.size(); i++) {
    const EventRecord& r = set.records[i];
    if (!kept(r, all)) continue;
    // One cell per heading, in heading order. The index is the record's position in the set, so it
    // stays the same when deleted records are hidden. A duration of 95 gives "1:35".
    rows.push_back({format("%zu", i) + (r.deleted != 0 ? " del" : ""), dateText(r.starttime),
                    endText(r.starttime, r.endtime),
                    format("%d:%02d", r.duration / 60, r.duration % 60), channelText(r),
                    oneLine(field(r.name, sizeof r.name)), oneLine(genreText(r, genre)),
                    r.startblock != 0 ? format("block %u", r.startblock) : "-"});
    // Keeps the record behind each row, so its details can follow that row.
    shown.push_back(&r);
  }
  // Each column is as wide as its widest cell, heading included, counted in code points.
  std::vector<std::size_t> widths(heading.size());
  for (std::size_t c = 0; c < heading.size(); c++) {
    widths[c] = displayWidth(heading[c]);
    for (const auto& row : rows) widths[c] = std::max(widths[c], displayWidth(row[c]));
  }
  // Every cell but the last is padded and followed by two spaces. Trailing spaces are stripped, so
  // a row with empty last cells ends at its last text.
  auto appendRow = [&](const std::vector<std::string>& row) {
    std::string line = "  ";
    for (std::size_t c = 0; c < row.size(); c++)
      line += c + 1 < row.size() ? pad(row[c], widths[c]) + "  " : row[c];
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
  };
  appendRow(heading);
  for (std::size_t i = 0; i < rows.size(); i++) {
    appendRow(rows[i]);
    if (!details) continue;
    const EventRecord& r = *shown[i];
    appendIndented(&out, "Description", field(r.description, sizeof r.description));
    appendIndented(&out, "Text", field(r.text, sizeof r.text));
  }
  if (rows.empty()) out += "  (no programmes)\n";
  return out;
}

std::string jsonDocument(const RecordSet& set, bool all, const GenreChoice& genre,
                         const std::string& timestamp) {
  // Every line ends in CR LF, including the closing one.
  std::string out = "{\"content\":\"evlogue\",\r\n\"error_code\":0,\r\n";
  out += format("\"archived\":%d,\r\n", set.archived ? 1 : 0);
  out += "\"events\":\r\n[\r\n";
  // One buffer, one byte over kWebEventMaxSize, is reused for every object. Only the length that
  // webEventObject reports is appended, and the event index passed is the record's set position,
  // not count.
  std::vector<char> object(kWebEventMaxSize + 1);
  int count = 0;
  for (std::size_t i = 0; i < set.records.size(); i++) {
    if (!kept(set.records[i], all)) continue;
    dword length = 0;
    object[0] = '\0';
    webEventObject(object.data(), static_cast<dword>(object.size()), &length, set.records[i],
                   static_cast<int>(i), count == 0, genre.auFlag, genre.mode);
    out.append(object.data(), length);
    count++;
  }
  out += "],\r\n";
  std::string stamp;
  // Quotes, backslashes and control bytes are dropped, so the timestamp cannot end or escape its
  // JSON string.
  for (char c : timestamp)
    if (c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20) stamp += c;
  out += "\"timestamp\":\"" + stamp + "\",\r\n";
  out += format("\"count\":%d}\r\n", count);
  return out;
}

std::string xmltvDocument(const std::vector<RecordSet>& sets, const GenreChoice& genre) {
  std::string channels, programmes;
  // seen holds the channel ids already written, so only the first record of a service writes its
  // channel. Channels and programmes are built apart and joined, which puts every channel before
  // any programme.
  std::set<std::string> seen;
  for (const RecordSet& set : sets) {
    for (const EventRecord& r : set.records) {
      if (!kept(r, false)) continue;
      const std::string id = channelId(r);
      if (seen.insert(id).second) {
        std::string name = oneLine(field(r.chname, sizeof r.chname));
        // A nameless channel is named by its lcn, or by its id when lcn is 0.
        if (name.empty()) name = r.lcn != 0 ? format("%u", r.lcn) : id;
        channels += "  <channel id=\"" + id + "\">\n";
        channels += "    <display-name>" + xmlEscape(name) + "</display-name>\n";
        if (r.lcn != 0) channels += format("    <display-name>%u</display-name>\n", r.lcn);
        channels += "  </channel>\n";
      }
      const std::string lang = languageOf(r);
      const std::string langAttribute = lang.empty() ? "" : " lang=\"" + lang + "\"";
      programmes += "  <programme start=\"" + xmltvTime(r.starttime, r.timezone) + "\"";
      // stop is written only when the end lies after the start.
      if (r.endtime > r.starttime)
        programmes += " stop=\"" + xmltvTime(r.endtime, r.timezone) + "\"";
      programmes += " channel=\"" + id + "\">\n";
      std::string title = oneLine(field(r.name, sizeof r.name));
      // A title that is empty or all spaces becomes "?", so every programme gets a title.
      if (title.find_first_not_of(' ') == std::string::npos) title = "?";
      programmes += "    <title" + langAttribute + ">" + xmlEscape(title) + "</title>\n";
      const std::string subTitle = field(r.description, sizeof r.description);
      if (!subTitle.empty())
        programmes +=
            "    <sub-title" + langAttribute + ">" + xmlEscape(subTitle) + "</sub-title>\n";
      const std::string desc = field(r.text, sizeof r.text);
      if (!desc.empty())
        programmes += "    <desc" + langAttribute + ">" + xmlEscape(desc) + "</desc>\n";
      const std::string category = genreText(r, genre);
      if (!category.empty())
        programmes += "    <category lang=\"en\">" + xmlEscape(category) + "</category>\n";
      if (r.parental != 0) {
        // Values below kParentalCount take their label from gParental. Larger values are written
        // as the number.
        const std::string label = r.parental < kParentalCount
                                      ? field(gParental[r.parental], kParentalLabelSize)
                                      : format("%u", r.parental);
        programmes +=
            "    <rating>\n      <value>" + xmlEscape(label) + "</value>\n    </rating>\n";
      }
      programmes += "  </programme>\n";
    }
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE tv SYSTEM \"xmltv.dtd\">\n"
         "<tv generator-info-name=\"evlg\">\n" +
         channels + programmes + "</tv>\n";
}

}  // namespace evlg
