/*
 * Runs a scenario text line by line against the simulated receiver. runScenario builds a Runner,
 * which first makes sure the text holds a step, then prepares the receiver and its output folder
 * and opens sim.log. Each line is split into words and dispatched on the first word. set, time,
 * put, delete and expect are handled without the plug-in. Verbs added through registerScenarioStep
 * run through a StepContext, and every other verb first loads the plug-in and calls TAP_Main,
 * once. Each step returns passed, invalid (a malformed scenario, reported with file and line) or
 * failed (an expectation not met, also logged); the first result that is not passed ends the run.
 */
#include "sim/scenario.h"

#include <sys/stat.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <vector>

#include "capture/event_record.h"
#include "platform/tap_api.h"
#include "sim/disk.h"
#include "sim/faults.h"
#include "sim/flash_time.h"
#include "sim/fw_files.h"
#include "sim/keynames.h"
#include "sim/plugin.h"
#include "sim/plugin_memory.h"
#include "sim/receiver.h"
#include "sim/recorder.h"
#include "sim/screen.h"
#include "sim/setup.h"
#include "support/plugin_files.h"

// The `set infobox` step writes this firmware variable: 10 for shown, 255 for hidden.
extern "C" byte _iboxTimerId;

namespace sim {
namespace {

// Returns 0 to 15, or -1 for any other character, so callers need to test only for a negative
// value.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A step line split into words; a word in double quotes may hold spaces and
// the escapes \r \n \t \\ \" \xHH.
bool splitWords(const std::string& line, std::vector<std::string>* words, std::string* error) {
  // Blanks and tabs separate words. A '#' at the start of a word ends the line as a comment, while
  // a '#' inside an unquoted word such as a#b stays part of it. A quoted run becomes one word even
  // when empty, so "" yields an empty word.
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      i++;
      continue;
    }
    if (line[i] == '#') break;
    std::string word;
    if (line[i] == '"') {
      i++;
      bool closed = false;
      while (i < line.size()) {
        char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        // A backslash that is the last character of the line is not treated as an escape. It is
        // added as is, the closing quote is then missing, and the line fails as unterminated.
        if (c == '\\' && i < line.size()) {
          c = line[i++];
          if (c == 'r')
            word += '\r';
          else if (c == 'n')
            word += '\n';
          else if (c == 't')
            word += '\t';
          else if (c == 'x') {
            // \x needs two more characters. high is read only when both exist, and low only when
            // high is valid, so "\x4" at the end of a line and "\xg1" both fail. "\x41" gives 4 ×
            // 16 + 1 = 65.
            const int high = i + 1 < line.size() ? hexDigit(line[i]) : -1;
            const int low = high >= 0 ? hexDigit(line[i + 1]) : -1;
            if (low < 0) {
              *error = "\\x must be followed by two hexadecimal digits";
              return false;
            }
            word += static_cast<char>(high * 16 + low);
            i += 2;
          } else
            word += c;
          continue;
        }
        word += c;
      }
      if (!closed) {
        *error = "unterminated quoted text";
        return false;
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') word += line[i++];
    }
    words->push_back(word);
  }
  return true;
}

// needsPlugin makes step() call ensureStarted before the handler runs.
struct RegisteredStep {
  bool needsPlugin;
  StepHandler handler;
};

// A function-local static, so verbs registered from other files' static initialisers find the map
// constructed whatever the order of initialisation.
std::map<std::string, RegisteredStep>& registeredSteps() {
  static std::map<std::string, RegisteredStep> steps;
  return steps;
}

// What is wrong with an EVLG file that should hold `count` records with the
// sequences 1 to `count` (0: no file); empty when nothing is.
// The record's size and fields are the plug-in's own (capture/event_record.h).
constexpr std::size_t kRecord = kEvlgRecordSize;

// A count of 0 means the file must be absent. Otherwise the size must be exactly count records; 3
// records need 3 × kRecord bytes. Each record must begin with "EVLG" and carry sequence i+1. The
// sequence is read with memcpy at the field's offset inside the byte string, in host byte order.
std::string evlgProblem(const std::string& file, bool exists, long long count) {
  if (count == 0) return exists ? "exists" : "";
  if (!exists) return "does not exist";
  if (file.size() != kRecord * static_cast<std::size_t>(count))
    return "has " + std::to_string(file.size()) + " bytes, not " + std::to_string(count) +
           " records";
  for (std::size_t i = 0; i < static_cast<std::size_t>(count); i++) {
    std::uint32_t sequence = 0;
    std::memcpy(&sequence, file.data() + i * kRecord + offsetof(EventRecord, sequence),
                sizeof sequence);
    if (file.compare(i * kRecord, 4, "EVLG") != 0 || sequence != i + 1)
      return "record " + std::to_string(i + 1) + " lacks the magic or has sequence " +
             std::to_string(sequence);
  }
  return "";
}

// The loader's marks in an EVLG file: how many records it flagged as deleted,
// and whether the last record is linked (the file has been processed since
// its last append).
bool evlgMarks(const std::string& file, long long* deleted, bool* processed) {
  // A record counts as deleted only when its deleted byte is exactly 1. The file counts as
  // processed when the last record's nextrecord is anything but -1. An empty file, or one that
  // ends in a partial record, returns false and leaves both outputs untouched.
  constexpr std::size_t kDeleted = offsetof(EventRecord, deleted);
  constexpr std::size_t kNextRecord = offsetof(EventRecord, nextrecord);
  if (file.empty() || file.size() % kRecord != 0) return false;
  *deleted = 0;
  for (std::size_t at = 0; at < file.size(); at += kRecord) *deleted += file[at + kDeleted] == 1;
  std::int32_t next = 0;
  std::memcpy(&next, file.data() + file.size() - kRecord + kNextRecord, sizeof next);
  *processed = next != -1;
  return true;
}

// What is wrong with the "EVLGARCHIVE" block of a `.inf` that should hold
// `count` records (0: no block), read from the block layout alone: blocks from
// byte 512,000, each "TFr+", NameLength (with the NUL), PayloadSize, name,
// payload, up to the end of the file. Empty when nothing is.
std::string archiveProblem(const std::string& inf, long long count) {
  // Walks the blocks starting at byte 512000. A file no longer than that has no blocks and counts
  // as holding none. Each header is 12 bytes: the "TFr+" mark, then the name length and payload
  // size, read in host byte order.
  constexpr std::size_t kFirstBlock = 512000;
  std::size_t at = kFirstBlock;
  long long found = -1;
  while (inf.size() > kFirstBlock && at < inf.size()) {
    std::uint32_t nameLength = 0, payloadSize = 0;
    if (inf.size() - at < 12 || inf.compare(at, 4, "TFr+") != 0) return "has a broken block chain";
    std::memcpy(&nameLength, inf.data() + at + 4, 4);
    std::memcpy(&payloadSize, inf.data() + at + 8, 4);
    // For a block at 512000 with name length 12, the payload starts at 512024 and the next block
    // at 512024 plus the payload size. The fit test subtracts from the size instead of adding
    // payloadSize, so a huge payloadSize cannot wrap around.
    const std::size_t payload = at + 12 + nameLength;
    if (nameLength == 0 || nameLength > 256 || payload > inf.size() ||
        inf.size() - payload < payloadSize || inf[payload - 1] != '\0')
      return "has a broken block chain";
    // The comparison includes the terminating NUL, so a block named "EVLGARCHIVEX" does not match.
    if (inf.compare(at + 12, nameLength, std::string("EVLGARCHIVE") + '\0') == 0) {
      if (found >= 0) return "has two EVLGARCHIVE blocks";
      if (payloadSize % kRecord != 0) return "has an EVLGARCHIVE block of part records";
      // found becomes the number of whole records in the block. Every archived record must begin
      // with the magic.
      found = payloadSize / kRecord;
      for (std::size_t r = payload; r < payload + payloadSize; r += kRecord)
        if (inf.compare(r, 4, "EVLG") != 0) return "has an archived record without the magic";
    }
    at = payload + payloadSize;
  }
  // With count 0, the file must hold no archive block at all. Any other count must match the
  // number of records found exactly.
  if (count == 0) return found >= 0 ? "has an EVLGARCHIVE block" : "";
  if (found < 0) return "has no EVLGARCHIVE block";
  if (found != count)
    return "has " + std::to_string(found) + " archived records, not " + std::to_string(count);
  return "";
}

// Whether any line of `text` holds a step (a line that does not split counts:
// the run reports it).
bool hasSteps(const std::string& text) {
  // A line that fails to split counts as a step. run then goes on and reports the split error with
  // its line number, rather than calling the scenario empty.
  std::istringstream lines(text);
  std::string line, error;
  while (std::getline(lines, line)) {
    std::vector<std::string> words;
    if (!splitWords(line, &words, &error) || !words.empty()) return true;
  }
  return false;
}

}  // namespace

bool registerScenarioStep(const char* verb, bool needsPlugin, StepHandler handler) {
  // emplace keeps an existing entry, so registering a verb twice returns false and the first
  // handler stays.
  return registeredSteps().emplace(verb, RegisteredStep{needsPlugin, handler}).second;
}

// strtoll with base 0 reads "0x1F" as hex and a leading 0 as octal, so "010" is 8. The whole text
// must be consumed, so "5m" and "12 " fail.
bool parseNumber(const std::string& text, long long* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  *value = std::strtoll(text.c_str(), &end, 0);
  return end != nullptr && *end == '\0';
}

// The last character is the unit, in ticks of 1/100 s: t is 1, s is 100, m is 6000, h is 360000
// and d is 8640000. "5m" gives 5 × 6000 = 30000. Negative numbers are refused. Dividing
// kMaxDurationTicks by the unit tests the limit without multiplying first, so n × unit cannot
// overflow.
bool parseDuration(const std::string& text, long long* ticks) {
  long long n = 0;
  if (text.size() < 2 || !parseNumber(text.substr(0, text.size() - 1), &n) || n < 0) return false;
  long long unit = 0;
  switch (text.back()) {
    case 't': unit = 1; break;
    case 's': unit = 100; break;
    case 'm': unit = 6000; break;
    case 'h': unit = 360000; break;
    case 'd': unit = 8640000; break;
    default: return false;
  }
  if (n > kMaxDurationTicks / unit) return false;
  *ticks = n * unit;
  return true;
}

namespace {

// Holds one run's state: the log, the current line for messages, whether the plug-in has been
// started, the events spent against the budget, and the screenshot counter.
class Runner {
 public:
  Runner(const std::string& fileName, const ScenarioOptions& options, std::ostream& err)
      : fileName_(fileName), options_(options), err_(err) {}

  ScenarioResult run(const std::string& text) {
    std::string error;
    if (!hasSteps(text)) {
      err_ << fileName_ << ": the scenario has no steps (it is empty or holds only comments)\n";
      return kScenarioInvalid;
    }
    if (!prepare(&error)) {
      err_ << "evlogue-sim: " << error << "\n";
      return kScenarioInvalid;
    }
    // outputMade is set only once prepare has succeeded, before any step runs.
    if (options_.outputMade != nullptr) *options_.outputMade = true;
    // When resuming, lines are appended to the earlier run's sim.log; otherwise the log is started
    // afresh.
    log_.open(receiver().outDir + "/sim.log", options_.resume ? std::ios::app : std::ios::out);
    if (options_.resume) note("resumed on the disk of the earlier run");
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
      lineNo_++;
      // Stripping a trailing '\r' makes CRLF scenarios split like LF ones. splitWords would
      // otherwise keep the '\r' in the last word.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::vector<std::string> words;
      if (!splitWords(line, &words, &error)) return invalid(error);
      if (words.empty()) continue;
      const ScenarioResult result = step(words);
      // The first result that is not passed ends the run. In that case the unload and the closing
      // note after the loop are skipped; failed() has already logged the call summary.
      if (result != kScenarioPassed) return result;
      // betweenSteps runs after each step that passes, but not after blank or comment lines.
      if (options_.betweenSteps) options_.betweenSteps();
    }
    if (options_.afterSteps) options_.afterSteps();
    unloadPlugin();
    noteSysCalls();
    note("scenario passed");
    return kScenarioPassed;
  }

 private:
  // lineNo_ is the line being run, so messages from any handler point at the step's own line.
  // Invalid steps go to err_ only, not to sim.log.
  ScenarioResult invalid(const std::string& message) {
    err_ << fileName_ << ":" << lineNo_ << ": " << message << "\n";
    return kScenarioInvalid;
  }
  // Unlike invalid, a failure is also written to sim.log together with the call summary.
  ScenarioResult failed(const std::string& message) {
    err_ << fileName_ << ":" << lineNo_ << ": expectation failed: " << message << "\n";
    note("FAILED: " + message);
    noteSysCalls();
    return kScenarioFailed;
  }

  // The system library's calls of the run, and the faults that fired.
  void noteSysCalls() {
    // Only the firmware calls that begin with "fault " are copied, one note per call.
    note("system-library calls: " + sysCallSummary());
    for (const std::string& call : receiver().firmwareCalls)
      if (call.compare(0, 6, "fault ") == 0) note(call);
  }

  void note(const std::string& text) {
    char stamp[32];
    // Local seconds are MJD × 86400 plus the second of the day. Dividing by 86400 gives the day
    // for dateFromMjd, and the remainder gives the time. The log is flushed after every line, so
    // the file stays current at each step.
    const std::int64_t now = localSecondsNow();
    int y, mo, d, wd;
    dateFromMjd(static_cast<int>(now / 86400), &y, &mo, &d, &wd);
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d [%llu] ", y, mo, d,
                  static_cast<int>(now % 86400 / 3600), static_cast<int>(now % 3600 / 60),
                  static_cast<int>(now % 60), static_cast<unsigned long long>(receiver().tick));
    log_ << stamp << text << "\n";
    log_.flush();
  }

  // The receiver and its output folder as switch-on leaves them.
  bool prepare(std::string* error) {
    // When reuseReceiver is set, the run is not resuming, and a receiver already exists for the
    // same output folder (compared as absolute, normalised paths), the folder is restarted instead
    // of being prepared again; receiverFresh skips even that. Otherwise prepareReceiver builds it,
    // passing the resume flag.
    const Receiver& r = receiver();
    if (options_.reuseReceiver && !options_.resume && !r.diskDir.empty() &&
        r.outDir == std::filesystem::absolute(options_.outDir).lexically_normal().string())
      return options_.receiverFresh || restartReceiverFolder(error);
    return prepareReceiver(options_.outDir, error, options_.resume);
  }

  // Loads the plug-in and calls TAP_Main, once; every event step needs it.
  bool ensureStarted(std::string* error) {
    if (started_) return true;
    // started_ is set before anything can fail, so this work happens at most once until restart
    // clears the flag. A plug-in that does not stay resident still counts as started; only the
    // message on err_ tells.
    started_ = true;
    // The firmware file is written before loading. set firmware-dat is refused after start, so the
    // file always reflects the final setting.
    writeFirmwareDat();
    if (!loadPlugin(options_.tapPath, error)) return false;
    if (options_.afterLoad) options_.afterLoad();
    const bool resident = startPlugin();
    note(resident ? "TAP_Main returned 1: the plug-in stays resident"
                  : "TAP_Main returned 0: the plug-in did not stay resident");
    if (!resident) err_ << "evlogue-sim: the plug-in did not stay resident\n";
    return true;
  }

  dword send(dword event, dword p1, dword p2) {
    const dword result = deliverEvent(event, p1, p2);
    // Logs a key event only when the plug-in did not consume it (a nonzero result) and the key
    // word is nonzero. The key then counts as reaching the firmware and is recorded as a firmware
    // call. The top byte of p1 is the key state, and the low 24 bits are the code.
    if ((event & 0xFFFF) == EVT_KEY && result != 0 && p1 != 0) {
      noteCall("firmware key " + keyName(p1 & 0xFFFFFF) + " state " + std::to_string(p1 >> 24));
    }
    return result;
  }

  // Takes `events` from the run's event budget; false (nothing taken) when
  // they are more than is left.
  bool spend(long long events) {
    // A budget of 0 or less means unlimited. With 100 events left, spending 101 fails and nothing
    // is taken.
    if (options_.eventBudget <= 0) return true;
    if (events > options_.eventBudget - eventsSpent_) return false;
    eventsSpent_ += events;
    return true;
  }
  std::string budgetSpent() const {
    return "the step goes beyond the run's budget of " + std::to_string(options_.eventBudget) +
           " events";
  }

  void advance(long long ticks) {
    Receiver& r = receiver();
    // Moves the clock to each multiple of idleInterval and sends one EVT_IDLE there, ending with
    // one at the exact end. From tick 250 with interval 100, advancing 300 sends idles at 300,
    // 400, 500 and 550. This relies on idleInterval being positive, which set idle-interval
    // enforces.
    const std::uint64_t end = r.tick + static_cast<std::uint64_t>(ticks);
    const std::uint64_t interval = static_cast<std::uint64_t>(r.settings.idleInterval);
    while (r.tick < end) {
      r.tick = std::min(end, (r.tick / interval + 1) * interval);
      send(EVT_IDLE, 0, 0);
    }
  }

  // Checks "-> VALUE" at words[at]; VALUE is a number, "passed" (param1) or "consumed" (0).
  ScenarioResult checkResult(const std::vector<std::string>& w, std::size_t at, dword p1,
                             dword result) {
    // With no words left there is nothing to check. "passed" expects the plug-in to hand back
    // param1 unchanged and "consumed" expects 0. Numbers are compared as dword, so -1 matches
    // 0xFFFFFFFF.
    if (w.size() <= at) return kScenarioPassed;
    if (w[at] != "->" || w.size() != at + 2) return invalid("expected '-> VALUE' after the step");
    long long want = 0;
    if (w[at + 1] == "passed")
      want = p1;
    else if (w[at + 1] == "consumed")
      want = 0;
    else if (!parseNumber(w[at + 1], &want))
      return invalid("bad result value '" + w[at + 1] + "'");
    if (static_cast<dword>(want) != result) {
      char text[120];
      std::snprintf(text, sizeof text, "the plug-in answered 0x%08x, expected 0x%08x", result,
                    static_cast<dword>(want));
      return failed(text);
    }
    return kScenarioPassed;
  }

  ScenarioResult step(const std::vector<std::string>& w);
  ScenarioResult setStep(const std::vector<std::string>& w);
  ScenarioResult keyStep(const std::vector<std::string>& w);
  ScenarioResult expectStep(const std::vector<std::string>& w);
  ScenarioResult expectCapture(const std::vector<std::string>& w);
  ScenarioResult expectMemory(const std::vector<std::string>& w);

  std::string fileName_;
  ScenarioOptions options_;
  long long eventsSpent_ = 0;
  std::ostream& err_;
  std::ofstream log_;
  int lineNo_ = 0;
  bool started_ = false;
  int screenshots_ = 0;
};

ScenarioResult Runner::setStep(const std::vector<std::string>& w) {
  if (w.size() < 3) return invalid("'set' needs a name and a value");
  // Once the plug-in has started, only state, infobox, idle-interval, osd-language, utc-offset and
  // dst-mode may change. Every other setting must come before the first step that starts the
  // plug-in.
  if (started_ && w[1] != "state" && w[1] != "infobox" && w[1] != "idle-interval" &&
      w[1] != "osd-language" && w[1] != "utc-offset" && w[1] != "dst-mode")
    return invalid("'set " + w[1] + "' must come before the plug-in starts");
  ReceiverSettings& s = receiver().settings;
  const std::string& v = w[2];
  long long n = 0;
  // The value is parsed once up front; set state and the numeric table both use the result.
  const bool numeric = parseNumber(v, &n);
  if (w[1] == "firmware-dat") {
    if (v == "valid")
      s.firmwareDat = FirmwareDatKind::Valid;
    else if (v == "missing")
      s.firmwareDat = FirmwareDatKind::Missing;
    else if (v == "invalid")
      s.firmwareDat = FirmwareDatKind::Invalid;
    else
      return invalid("firmware-dat is valid, missing or invalid");
  } else if (w[1] == "rec-extension") {
    if (v != ".rec" && v != ".mpg") return invalid("rec-extension is .rec or .mpg");
    // Stored as 0 for .rec and 1 for .mpg.
    s.recExtension = v == ".rec" ? 0 : 1;
  } else if (w[1] == "infobox") {
    if (v != "shown" && v != "hidden") return invalid("infobox is shown or hidden");
    _iboxTimerId = v == "shown" ? 10 : 255;
  } else if (w[1] == "state") {
    long long sub = 0;
    // set state needs exactly two numbers, the state and the substate. The other settings ignore
    // any words after the value.
    if (!numeric || w.size() != 4 || !parseNumber(w[3], &sub))
      return invalid("set state STATE SUBSTATE");
    s.state = static_cast<dword>(n);
    s.subState = static_cast<dword>(sub);
  } else {
    // The plain numeric settings map to setters in a map that is built once. Values are cast
    // without range checks, except idle-interval (must be positive), utc-offset (-1439 to 1439
    // minutes) and dst-mode (0 to 3).
    static const std::map<std::string, std::function<void(long long)>> numbers = {
        {"model", [](long long x) { receiver().settings.modelId = static_cast<word>(x); }},
        {"system-type",
         [](long long x) { receiver().settings.systemType = static_cast<dword>(x); }},
        {"remote-type",
         [](long long x) { receiver().settings.remoteType = static_cast<dword>(x); }},
        {"rec-slots", [](long long x) { receiver().settings.recSlots = static_cast<dword>(x); }},
        {"chdir-success",
         [](long long x) { receiver().settings.chdirSuccess = static_cast<int>(x); }},
        {"idle-interval",
         [](long long x) { receiver().settings.idleInterval = static_cast<int>(x); }},
        {"osd-language",
         [](long long x) { receiver().settings.osdLanguage = static_cast<int>(x); }},
        {"utc-offset", [](long long x) { setFlashUtcOffset(static_cast<int>(x)); }},
        {"dst-mode", [](long long x) { setFlashDstMode(static_cast<int>(x)); }},
    };
    auto it = numbers.find(w[1]);
    // The name is checked before the number, so the message names an unknown setting even when its
    // value is also bad.
    if (it == numbers.end()) return invalid("unknown setting '" + w[1] + "'");
    if (!numeric) return invalid("'" + v + "' is not a number");
    if (w[1] == "idle-interval" && n <= 0) return invalid("idle-interval must be positive");
    if (w[1] == "utc-offset" && (n <= -1440 || n >= 1440))
      return invalid("utc-offset is minutes within a day");
    if (w[1] == "dst-mode" && (n < 0 || n > 3)) return invalid("dst-mode is 0 to 3");
    it->second(n);
  }
  note("set " + w[1] + " " + v);
  return kScenarioPassed;
}

ScenarioResult Runner::keyStep(const std::vector<std::string>& w) {
  // key NAME [press|repeat|release] [-> RESULT]   or   hold NAME COUNT [-> RESULT]
  if (w.size() < 2) return invalid("'" + w[0] + "' needs a key name");
  // "key NAME" sends a press and then a release. "key NAME STATE" sends one word. "hold NAME N"
  // sends a press, N repeats and a release. Each word is the key code with the state in its top
  // byte.
  const dword code = keyCodeByName(w[1]);
  if (code == 0) return invalid("unknown key '" + w[1] + "'");
  std::size_t next = 2;
  // The key words to send: the first, `repeats` times the middle one (made as
  // they are sent, so that a long hold takes no memory), the last.
  std::vector<dword> words;
  long long repeats = 0;
  if (w[0] == "hold") {
    if (w.size() < 3 || !parseNumber(w[2], &repeats) || repeats < 0)
      return invalid("hold NAME REPEATS");
    // Only hold draws on the event budget, spending repeats+2 before anything is sent; hold OK 3
    // spends 5.
    if (!spend(repeats + 2)) return invalid(budgetSpent());
    next = 3;
    words = {code, (KEY_STATE_REPEAT << 24) | code, (KEY_STATE_RELEASE << 24) | code};
  } else if (w.size() > 2 && w[2] != "->") {
    next = 3;
    if (w[2] == "press")
      words.push_back(code);
    else if (w[2] == "repeat")
      words.push_back((KEY_STATE_REPEAT << 24) | code);
    else if (w[2] == "release")
      words.push_back((KEY_STATE_RELEASE << 24) | code);
    else
      return invalid("key state is press, repeat or release");
  } else {
    words = {code, (KEY_STATE_RELEASE << 24) | code};
  }
  dword firstResult = 0;
  const long long total = w[0] == "hold" ? repeats + 2 : static_cast<long long>(words.size());
  for (long long i = 0; i < total; i++) {
    // For hold, i picks the press first, the release last and the repeat word in between. With
    // total 5 that gives press, repeat, repeat, repeat, release.
    const dword word = w[0] != "hold"   ? words[static_cast<std::size_t>(i)]
                       : i == 0         ? words[0]
                       : i + 1 == total ? words[2]
                                        : words[1];
    const dword result = send(EVT_KEY, word, 0);
    if (i == 0) firstResult = result;
    char text[80];
    std::snprintf(text, sizeof text, "key %s 0x%08x -> 0x%08x", w[1].c_str(), word, result);
    note(text);
    // The tick moves by one per key event without going through advance, so no idle event is sent
    // for it.
    receiver().tick += 1;  // a key event takes a tick of the firmware's time
  }
  // Only the first event's result is checked, and "passed" compares it with the first word sent.
  // For "key NAME release" that first word is the release word.
  return checkResult(w, next, words[0], firstResult);
}

ScenarioResult Runner::expectStep(const std::vector<std::string>& w) {
  if (w.size() < 2) return invalid("'expect' needs a subject");
  const std::string& what = w[1];
  if (what == "resident" || what == "unloaded" || what == "exited") {
    const Receiver& r = receiver();
    // resident requires the plug-in to be loaded and not exited. unloaded only requires that it is
    // not resident. exited tests only the exited flag.
    const bool ok = what == "resident"   ? r.resident && !r.exited
                    : what == "unloaded" ? !r.resident
                                         : r.exited;
    return ok ? kScenarioPassed : failed("the plug-in is not " + what);
  }
  if (what == "capture") return expectCapture(w);
  if (what == "memory") return expectMemory(w);
  // Every expectation below takes exactly one argument.
  if (w.size() != 3) return invalid("expect " + what + " TEXT");
  const std::string& arg = w[2];
  if (what == "file" || what == "no-file") {
    if (hostPath(arg).empty()) return invalid("'" + arg + "' is not a path on the receiver's disk");
    std::error_code unreadable;  // a name the disk cannot hold names no file
    // With an error_code, exists returns false for a path the host cannot check, instead of
    // throwing.
    const bool exists = std::filesystem::exists(hostPath(arg), unreadable);
    if (exists != (what == "file")) return failed(arg + (exists ? " exists" : " does not exist"));
    return kScenarioPassed;
  }
  if (what == "log" || what == "no-log" || what == "console" || what == "no-console") {
    std::string content;
    const bool console = what == "console" || what == "no-console";
    if (console) {
      // A console file that cannot be opened reads as empty, so "no-console" then passes.
      std::ifstream in(receiver().consolePath, std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      content = text.str();
    } else {
      readDiskFile(std::string("/mnt/hd") + kPluginLogFolder + "/Evlogue.log", &content);
    }
    const bool found = content.find(arg) != std::string::npos;
    const bool wanted = what == "log" || what == "console";
    if (found != wanted)
      return failed((console ? std::string("the console ") : std::string("the log ")) +
                    (found ? "has \"" : "lacks \"") + arg + "\"");
    return kScenarioPassed;
  }
  if (what == "call" || what == "no-call") {
    bool found = false;
    for (const auto& call : receiver().firmwareCalls)
      found = found || call.find(arg) != std::string::npos;
    if (found != (what == "call"))
      return failed(std::string("the firmware was ") + (found ? "" : "not ") + "called with \"" +
                    arg + "\"");
    return kScenarioPassed;
  }
  if (what == "regions") {
    long long n = 0;
    if (!parseNumber(arg, &n)) return invalid("expect regions COUNT");
    if (shownRegionCount() != n)
      return failed(std::to_string(shownRegionCount()) + " regions are shown, expected " + arg);
    return kScenarioPassed;
  }
  return invalid("unknown expectation '" + what + "'");
}

// expect memory [blocks=N] [bytes=N] [files=N]: what the plug-in holds now of
// the firmware's memory and of open files (system library and firmware alike).
ScenarioResult Runner::expectMemory(const std::vector<std::string>& w) {
  const char* usage = "expect memory [blocks=N] [bytes=N] [files=N]";
  if (w.size() < 3) return invalid(usage);
  const PluginMemory memory = pluginMemory();
  // The figures are read once, before the words are checked. Files counts the plug-in's open files
  // and the firmware's together.
  const long long held[3] = {static_cast<long long>(memory.liveBlocks),
                             static_cast<long long>(memory.liveBytes),
                             static_cast<long long>(openPluginFiles() + openFirmwareFiles())};
  const char* names[3] = {"blocks", "bytes", "files"};
  for (std::size_t i = 2; i < w.size(); i++) {
    const std::size_t eq = w[i].find('=');
    long long n = 0;
    int which = -1;
    for (int k = 0; k < 3; k++)
      if (w[i].compare(0, eq, names[k]) == 0 && eq == std::string(names[k]).size()) which = k;
    if (which < 0 || eq == std::string::npos || !parseNumber(w[i].substr(eq + 1), &n))
      return invalid(usage);
    // Words are checked in order, and the first mismatch fails the step.
    if (held[which] != n)
      return failed("the plug-in holds " + std::to_string(held[which]) + " " + names[which] +
                    ", not " + std::to_string(n));
  }
  return kScenarioPassed;
}

// expect capture RECORDING [records=N] [links=N] [flag=yes|no] [deleted=N]
// [processed=yes|no] [archived=N]: the plug-in's files of a recording in
// "/mnt/hd/DataFiles", named by its ".inf"'s inode, and the ".inf"'s archive block.
ScenarioResult Runner::expectCapture(const std::vector<std::string>& w) {
  const char* usage =
      "expect capture RECORDING [records=N] [links=N] [flag=yes|no] [deleted=N] "
      "[processed=yes|no] [archived=N]";
  if (w.size() < 4) return invalid(usage);
  std::string media, error;
  if (!recordingMediaPath(w[2], &media, &error)) return invalid(error);
  const std::string inf = hostPath(media + ".inf");
  struct stat s {};
  // The stat result is kept for links=, which compares st_nlink.
  if (inf.empty() || ::stat(inf.c_str(), &s) != 0) return failed(media + ".inf does not exist");
  char base[kPluginFilePathSize];
  // The plug-in's files are named after the ".inf"'s inode. base is that path without an
  // extension, and ".EVLG" and ".ARCH" are appended to it.
  pluginFilePath(base, sizeof base, inodeOf(inf), "");
  for (std::size_t i = 3; i < w.size(); i++) {
    const std::size_t eq = w[i].find('=');
    const std::string key = w[i].substr(0, eq);
    const std::string value = eq == std::string::npos ? "" : w[i].substr(eq + 1);
    long long n = 0;
    std::string problem;
    if (key == "flag" && (value == "yes" || value == "no")) {
      // flag=yes requires the .ARCH file to exist, and flag=no requires it to be absent.
      const bool exists = std::filesystem::exists(hostPath(std::string(base) + ".ARCH"));
      if (exists != (value == "yes")) problem = exists ? ".ARCH exists" : ".ARCH does not exist";
    } else if (key == "links" && parseNumber(value, &n)) {
      // links and archived report under the recording's name and return at once. The other options
      // set a problem that is reported under base.
      if (static_cast<long long>(s.st_nlink) != n)
        return failed(w[2] + ".inf has " + std::to_string(s.st_nlink) + " links, not " + value);
    } else if (key == "archived" && parseNumber(value, &n) && n >= 0) {
      std::string content;
      if (!readDiskFile(media + ".inf", &content)) return failed(media + ".inf cannot be read");
      problem = archiveProblem(content, n);
      if (!problem.empty()) return failed(w[2] + ".inf " + problem);
    } else if (key == "records" && parseNumber(value, &n) && n >= 0) {
      std::string evlg;
      const bool exists = readDiskFile(std::string(base) + ".EVLG", &evlg);
      problem = evlgProblem(evlg, exists, n);
      if (!problem.empty()) problem = ".EVLG " + problem;
    } else if ((key == "deleted" && parseNumber(value, &n)) ||
               (key == "processed" && (value == "yes" || value == "no"))) {
      std::string evlg;
      long long deleted = 0;
      bool processed = false;
      // deleted and processed read the EVLG file again for each word that asks for them.
      if (!readDiskFile(std::string(base) + ".EVLG", &evlg) ||
          !evlgMarks(evlg, &deleted, &processed))
        problem = ".EVLG is missing or not a whole number of records";
      else if (key == "deleted" && deleted != n)
        problem = ".EVLG has " + std::to_string(deleted) + " records flagged deleted, not " + value;
      else if (key == "processed" && processed != (value == "yes"))
        problem = processed ? ".EVLG has been processed" : ".EVLG has not been processed";
    } else {
      return invalid(usage);
    }
    if (!problem.empty()) return failed(std::string(base) + problem);
  }
  return kScenarioPassed;
}

ScenarioResult Runner::step(const std::vector<std::string>& w) {
  const std::string& verb = w[0];
  if (verb == "set") return setStep(w);
  if (verb == "time") {
    // s defaults to 0, so HH:MM is accepted. sscanf ignores trailing text, so "12:30:00x" parses
    // too.
    long long y, mo, d, h, mi, s = 0;
    if (w.size() != 3 || std::sscanf(w[1].c_str(), "%lld-%lld-%lld", &y, &mo, &d) != 3 ||
        std::sscanf(w[2].c_str(), "%lld:%lld:%lld", &h, &mi, &s) < 2 || h < 0 || h > 23 || mi < 0 ||
        mi > 59 || s < 0 || s > 59)
      return invalid("time YYYY-MM-DD HH:MM[:SS]");
    if (!isReceiverDate(y, mo, d))
      return invalid("time: " + w[1] + " is not a date from 1858-11-17 to 2038-04-22");
    // The clock is set to MJD × 86400 plus the seconds of the day; 01:02:03 adds 3723.
    setLocalTime(static_cast<std::int64_t>(
                     mjdFromDate(static_cast<int>(y), static_cast<int>(mo), static_cast<int>(d))) *
                     86400 +
                 h * 3600 + mi * 60 + s);
    note("time set");
    return kScenarioPassed;
  }
  if (verb == "put") {
    if (w.size() != 3) return invalid("put PATH \"TEXT\"");
    if (!writeDiskFile(w[1], w[2]))
      return invalid("cannot write '" + w[1] + "' on the receiver's disk");
    note("put " + w[1]);
    return kScenarioPassed;
  }
  if (verb == "delete") {
    if (w.size() != 2 || hostPath(w[1]).empty()) return invalid("delete PATH");
    // The inode record is dropped before the file is removed. A failed removal is not reported,
    // and the step passes.
    forgetInode(hostPath(w[1]));
    std::remove(hostPath(w[1]).c_str());
    note("delete " + w[1]);
    return kScenarioPassed;
  }
  if (verb == "expect") return expectStep(w);

  auto registered = registeredSteps().find(verb);
  if (registered != registeredSteps().end()) {
    std::string error;
    if (registered->second.needsPlugin && !ensureStarted(&error)) {
      err_ << "evlogue-sim: " << error << "\n";
      return kScenarioInvalid;
    }
    // The callbacks are bound to this Runner, so a handler reports with the current line and
    // writes to this run's log.
    StepContext context{w, [this](const std::string& m) { return invalid(m); },
                        [this](const std::string& m) { return failed(m); },
                        [this](const std::string& m) { note(m); }};
    return registered->second.handler(context);
  }

  // Every step below talks to the plug-in.
  std::string error;
  if (!ensureStarted(&error)) {
    err_ << "evlogue-sim: " << error << "\n";
    return kScenarioInvalid;
  }
  // The plug-in has already been started above, so start has nothing left to do.
  if (verb == "start") return w.size() == 1 ? kScenarioPassed : invalid("'start' takes nothing");
  if (verb == "restart") {
    // As when the receiver is switched off and on: the plug-in is loaded and
    // started afresh, holding none of the files it had open; the disk, the
    // recorders and the clock stay.
    if (w.size() != 1) return invalid("'restart' takes nothing");
    // Unloading, closing the plug-in's files and clearing started_ make ensureStarted write the
    // firmware file again, reload the plug-in and call TAP_Main afresh.
    unloadPlugin();
    closePluginFiles();
    started_ = false;
    if (!ensureStarted(&error)) {
      err_ << "evlogue-sim: " << error << "\n";
      return kScenarioInvalid;
    }
    note("restarted");
    return kScenarioPassed;
  }
  if (verb == "advance") {
    long long ticks = 0;
    if (w.size() != 2 || !parseDuration(w[1], &ticks))
      return invalid("advance DURATION (e.g. 90s, 5m, 2h, 150t)");
    // One event is counted per interval plus one for the final partial interval, matching advance:
    // 300 ticks at interval 100 count 4. std::max keeps the division away from zero.
    if (!spend(ticks / std::max(1, receiver().settings.idleInterval) + 1))
      return invalid(budgetSpent());
    advance(ticks);
    note("advanced " + w[1]);
    return kScenarioPassed;
  }
  if (verb == "key" || verb == "hold") return keyStep(w);
  if (verb == "commander" || verb == "event") {
    // commander sends EVT_TMSCommander with p1 and with p2 set to 0, while event sends any code.
    // Values are cast to dword, so negative numbers wrap.
    long long code = EVT_TMSCommander, p1 = 0, p2 = 0;
    std::size_t next = 2;
    if (verb == "commander") {
      if (w.size() < 2 || !parseNumber(w[1], &p1)) return invalid("commander N [-> RESULT]");
    } else {
      if (w.size() < 4 || !parseNumber(w[1], &code) || !parseNumber(w[2], &p1) ||
          !parseNumber(w[3], &p2))
        return invalid("event CODE PARAM1 PARAM2 [-> RESULT]");
      next = 4;
    }
    const dword result =
        send(static_cast<dword>(code), static_cast<dword>(p1), static_cast<dword>(p2));
    char text[100];
    std::snprintf(text, sizeof text, "event 0x%04llx 0x%08llx 0x%08llx -> 0x%08x", code, p1, p2,
                  result);
    note(text);
    return checkResult(w, next, static_cast<dword>(p1), result);
  }
  if (verb == "screenshot") {
    // The name becomes a file in "screenshots/": plain characters only, no way out of it.
    if (w.size() != 2 || w[1].empty() || w[1].size() > 100 || w[1][0] == '.' ||
        w[1].find_first_not_of(
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._-") !=
            std::string::npos)
      return invalid("screenshot NAME (letters, digits, '.', '_' and '-', not starting with '.')");
    char name[120];
    // The counter goes up even when the screenshot is skipped, so "02-menu.png" is always the
    // second screenshot step of the run.
    std::snprintf(name, sizeof name, "%02d-%s.png", ++screenshots_, w[1].c_str());
    if (!options_.screenshots) {
      note(std::string("screenshot ") + name + " skipped: screenshots are off");
      return kScenarioPassed;
    }
    if (!screenshotsAvailable()) {
      note(std::string("screenshot ") + name + " skipped: this build has no PNG support");
      return kScenarioPassed;
    }
    const std::string path = receiver().outDir + "/screenshots/" + name;
    if (!saveScreenshot(path, &error)) return invalid("screenshot not saved: " + error);
    note(std::string("screenshot ") + name);
    return kScenarioPassed;
  }
  return invalid("unknown step '" + verb + "'");
}

}  // namespace

ScenarioResult runScenario(const std::string& text, const std::string& fileName,
                           const ScenarioOptions& options, std::ostream& err) {
  // Each run gets a new Runner, so its budget, line count and screenshot numbering start from
  // zero. The receiver itself may carry over through reuseReceiver or resume.
  Runner runner(fileName, options, err);
  return runner.run(text);
}

}  // namespace sim
