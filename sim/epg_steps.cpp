// Scenario steps that fill the firmware's EPG (docs/scenarios.md, "EPG").
#include <cstdio>
#include <string>

#include "sim/epg.h"
#include "sim/flash_time.h"
#include "sim/receiver.h"
#include "sim/scenario.h"

namespace sim {
namespace {

// Accepts only a whole number from 0 to `limit`; a parse failure and a negative value both give
// false, and after a range failure `*value` is already written.
bool parseWord(const std::string& text, long long limit, long long* value) {
  return parseNumber(text, value) && *value >= 0 && *value <= limit;
}

// "2026-12-12T20:15" in the receiver's local time (its flash settings'
// offset, daylight saving included), or "2026-12-12T19:15Z" in UTC.
bool parseTime(const std::string& text, dword* utc) {
  long long y, mo, d, h, mi;
  int used = 0;
  // %n stores how many characters the five fields used, so the text after the minutes can be
  // checked; sscanf does not count %n among the 5.
  if (std::sscanf(text.c_str(), "%lld-%lld-%lldT%lld:%lld%n", &y, &mo, &d, &h, &mi, &used) != 5 ||
      !isReceiverDate(y, mo, d) || h < 0 || h > 23 || mi < 0 || mi > 59)
    return false;
  const std::string rest = text.substr(static_cast<std::size_t>(used));
  // Only nothing (local time) or a single Z (UTC) may follow the minutes; seconds or a written
  // offset are refused.
  if (rest != "" && rest != "Z") return false;
  long long minutes = static_cast<long long>(mjdFromDate(static_cast<int>(y), static_cast<int>(mo),
                                                         static_cast<int>(d))) *
                          1440 +
                      h * 60 + mi;
  // Local time goes back by the standard offset, plus 60 minutes in daylight-saving mode 3. With
  // offset 60 and mode 0, day D at 00:30 gives D*1440+30-60 = (D-1)*1440+1410, so the event starts
  // on day D-1 at 23:30 UTC.
  if (rest.empty()) minutes -= flashUtcOffset() + (flashDstMode() == 3 ? 60 : 0);
  // The day must fit the 16 bits above the hour and minute bytes.
  if (minutes < 0 || minutes / 1440 > 0xFFFF) return false;
  // The minutes split into day, hour and minute: the day fills the upper 16 bits of the dword
  // time, then the hour and the minute take a byte each, as Appl_TimeToLocal unpacks them.
  const long long ofDay = minutes % 1440;
  *utc = static_cast<dword>((minutes / 1440) << 16 | (ofDay / 60) << 8 | ofDay % 60);
  return true;
}

// Each pair of digits gets a 0x prefix for parseNumber, so "0a0b0c0d0e0f" gives 0x0a to 0x0f;
// bytes stored before a bad pair stay in the tail.
bool parseTail(const std::string& hex, std::array<byte, 6>* tail) {
  if (hex.size() != 12) return false;
  for (std::size_t i = 0; i < 6; i++) {
    long long v = 0;
    if (!parseNumber("0x" + hex.substr(2 * i, 2), &v)) return false;
    (*tail)[i] = static_cast<byte>(v);
  }
  return true;
}

// The three words after the step name are the network, transport stream and service ids, each 0 to
// 0xFFFF; `ev` is written only when all three parse.
bool parseService(const std::vector<std::string>& w, EpgEvent* ev) {
  long long onid, tsid, sid;
  if (w.size() < 4 || !parseWord(w[1], 0xFFFF, &onid) || !parseWord(w[2], 0xFFFF, &tsid) ||
      !parseWord(w[3], 0xFFFF, &sid))
    return false;
  ev->networkId = static_cast<word>(onid);
  ev->tsId = static_cast<word>(tsid);
  ev->serviceId = static_cast<word>(sid);
  return true;
}

bool isTextKey(const std::string& key) {
  return key == "name" || key == "desc" || key == "text";
}

// One KEY=VALUE word of an "epg" step; false with `*error` when it is wrong.
bool applyOption(const std::string& key, const std::string& value, EpgEvent* ev, bool* hasStart,
                 bool* hasDuration, std::string* error) {
  long long n = 0;
  struct Numeric {
    const char* key;
    long long limit;
  };
  // The limits follow the stored widths: status fills flag bits 0-1 (0-3), running bits 2-4 (0-7),
  // citid a dword, the rest a byte or a word.
  static const Numeric kNumeric[] = {
      {"id", 0xFFFF}, {"sat", 0xFFFF},       {"genre", 0xFF},  {"parental", 0xFF}, {"status", 3},
      {"running", 7}, {"citid", 0xFFFFFFFF}, {"source", 0xFF}, {"extra", 0xFFFF},  {"ice", 0xFFFF}};
  for (const Numeric& num : kNumeric) {
    if (key != num.key) continue;
    if (!parseWord(value, num.limit, &n)) {
      *error = "'" + key + "' is a number from 0 to " + std::to_string(num.limit);
      return false;
    }
    if (key == "id") ev->eventId = static_cast<word>(n);
    if (key == "sat") ev->satIndex = static_cast<word>(n);
    if (key == "genre") ev->genre = static_cast<byte>(n);
    if (key == "parental") ev->parental = static_cast<byte>(n);
    if (key == "status") ev->dataStatus = static_cast<byte>(n);
    if (key == "running") ev->runningStatus = static_cast<byte>(n);
    if (key == "citid") ev->citid = static_cast<dword>(n);
    if (key == "source") ev->sourceFlag = static_cast<byte>(n);
    if (key == "extra") ev->eventExtra = static_cast<word>(n);
    if (key == "ice") ev->iceChannel = static_cast<word>(n);
    return true;
  }
  if (key == "start") {
    *hasStart = parseTime(value, &ev->startUtc);
    if (!*hasStart) *error = "start is YYYY-MM-DDTHH:MM (local) or YYYY-MM-DDTHH:MMZ (UTC)";
    return *hasStart;
  }
  if (key == "duration") {
    long long ticks = 0;
    *hasDuration = parseDuration(value, &ticks) && ticks % 6000 == 0;
    if (*hasDuration) ev->durationMinutes = static_cast<int>(ticks / 6000);
    if (!*hasDuration) *error = "duration is whole minutes (90m, 2h)";
    return *hasDuration;
  }
  // A text value may hold spaces only when the scenario kept it one word, as in the quoted
  // "name=TEXT" of the usage.
  if (isTextKey(key)) {
    (key == "name" ? ev->name : key == "desc" ? ev->description : ev->text) = value;
    return true;
  }
  if (key == "lang") {
    if (value.size() != 3) *error = "lang is three letters";
    // A value of the wrong length is still stored, but the false return makes the step invalid
    // before any event is added.
    ev->language = value;
    return value.size() == 3;
  }
  if (key == "tail") {
    if (!parseTail(value, &ev->unknown15)) *error = "tail is six bytes in hex (12 digits)";
    // `*error` comes in empty, as epgStep passes a fresh string for every option, so it is empty
    // here exactly when the tail parsed.
    return error->empty();
  }
  *error = "unknown event value '" + key + "'";
  return false;
}

ScenarioResult epgStep(StepContext& c) {
  // epg ONID TSID SID start=TIME duration=DUR [KEY=VALUE]... ["name=TEXT"]...
  const auto& w = c.words;
  EpgEvent ev;
  if (!parseService(w, &ev))
    return c.invalid("epg ONID TSID SID start=TIME duration=DUR [KEY=VALUE]...");
  bool hasStart = false, hasDuration = false;
  // Options start at word 4; each splits at its first '=', so a value may itself contain '=', and
  // a repeated key overwrites the earlier value.
  for (std::size_t i = 4; i < w.size(); i++) {
    const std::size_t eq = w[i].find('=');
    if (eq == std::string::npos) return c.invalid("epg: '" + w[i] + "' is not KEY=VALUE");
    std::string error;
    if (!applyOption(w[i].substr(0, eq), w[i].substr(eq + 1), &ev, &hasStart, &hasDuration, &error))
      return c.invalid("epg: " + error);
  }
  // Start and duration have no usable defaults; every other field keeps EpgEvent's default unless
  // set.
  if (!hasStart || !hasDuration) return c.invalid("epg: start= and duration= are needed");
  std::string error;
  // An event with the service and id of an existing one replaces it in place, so running the same
  // step twice leaves one event.
  if (epgAddEvent(ev, &error) == nullptr) return c.invalid("epg: " + error);
  c.note("epg event " + w[1] + " " + w[2] + " " + w[3] + " '" + ev.name + "'");
  return kScenarioPassed;
}

ScenarioResult entrySizeStep(StepContext& c) {
  long long n = 0;
  if (c.words.size() != 2 || !parseNumber(c.words[1], &n))
    return c.invalid("epg-entry-size 68|72|80");
  std::string error;
  // Which sizes are allowed, and the refusal while events exist, are left to setEpgEntrySize.
  if (!setEpgEntrySize(static_cast<int>(n), &error)) return c.invalid(error);
  c.note("epg entry size " + c.words[1]);
  return kScenarioPassed;
}

ScenarioResult removeStep(StepContext& c) {
  EpgEvent ev;
  long long id = 0;
  if (c.words.size() != 5 || !parseService(c.words, &ev) || !parseWord(c.words[4], 0xFFFF, &id))
    return c.invalid("epg-remove ONID TSID SID EVENTID");
  if (!epgRemoveEvent(ev.networkId, ev.tsId, ev.serviceId, static_cast<word>(id)))
    return c.invalid("epg-remove: there is no such event");
  c.note("epg event removed");
  return kScenarioPassed;
}

ScenarioResult clearStep(StepContext& c) {
  if (c.words.size() != 1) return c.invalid("'epg-clear' takes nothing");
  epgClear();
  c.note("epg cleared");
  return kScenarioPassed;
}

// Registers the four steps during static initialisation; the flag only gives the calls a place to
// run.
[[maybe_unused]] const bool registered =
    registerScenarioStep("epg", false, epgStep) &&
    registerScenarioStep("epg-entry-size", false, entrySizeStep) &&
    registerScenarioStep("epg-remove", false, removeStep) &&
    registerScenarioStep("epg-clear", false, clearStep);

}  // namespace
}  // namespace sim
