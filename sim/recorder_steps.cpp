// Scenario steps of the recorders:
//   record start SLOT tv|radio SVCNUM NAME [duration=90m] [bitrate=8000kbit]
//                [tuner=N] ["channel=NAME"] [thumbnails=N]
//   record stop SLOT
//   timeshift start SLOT tv|radio SVCNUM [bitrate=8000kbit] [tuner=N]
//   recording delete NAME
//   recording rename OLD NEW
#include <string>
#include <utility>
#include <vector>

#include "sim/channels.h"
#include "sim/recorder.h"
#include "sim/scenario.h"

namespace sim {
namespace {

// Only the exact lowercase words are accepted. "tv" becomes service type 0 and "radio" becomes 1,
// which are the values RecordingRequest::svcType uses.
bool parseServiceType(const std::string& text, byte* svcType) {
  if (text != "tv" && text != "radio") return false;
  *svcType = text == "tv" ? 0 : 1;
  return true;
}

// "8000kbit" or "8mbit" into kbit/s.
bool parseBitRate(const std::string& text, long long* kbit) {
  long long n = 0;
  // Each unit is tried in turn. The suffix must leave at least one character in front of it, and
  // the number must be positive, so "8mbit" gives 8 × 1000 = 8000 kbit/s while "kbit" and "0kbit"
  // are refused. The number goes through parseNumber, so "0x10kbit" gives 16.
  for (const auto& [unit, factor] : {std::pair{"kbit", 1LL}, std::pair{"mbit", 1000LL}}) {
    const std::string suffix = unit;
    if (text.size() > suffix.size() &&
        text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0 &&
        parseNumber(text.substr(0, text.size() - suffix.size()), &n) && n > 0) {
      *kbit = n * factor;
      return true;
    }
  }
  return false;
}

// Splits "key=value"; false when the word has no '='.
bool splitOption(const std::string& word, std::string* key, std::string* value) {
  // Splits at the first '=', so "channel=a=b" gives key "channel" and value "a=b". A word such as
  // "=x" yields an empty key, which the callers reject as an unknown option.
  const std::size_t eq = word.find('=');
  if (eq == std::string::npos) return false;
  *key = word.substr(0, eq);
  *value = word.substr(eq + 1);
  return true;
}

// The slot, service type and service number at words 2, 3 and 4.
bool parseSlotAndService(const std::vector<std::string>& w, int* slot, byte* svcType, int* svcNum) {
  // Only the ranges are checked here: slot 0 to 255 and service number 0 to 65535. Whether the
  // slot exists or is busy is left to the recorder, which reports it through its error text.
  long long s = 0, n = 0;
  if (w.size() < 5 || !parseNumber(w[2], &s) || !parseServiceType(w[3], svcType) ||
      !parseNumber(w[4], &n) || s < 0 || s > 255 || n < 0 || n > 0xFFFF)
    return false;
  *slot = static_cast<int>(s);
  *svcNum = static_cast<int>(n);
  return true;
}

// A recorder records a service of the channel list: "" when service `svcNum`
// of the type is in it, else why not.
std::string missingService(byte svcType, int svcNum) {
  // Services are numbered from 0, so a service exists only when svcNum is below the count. With 3
  // TV services, numbers 0 to 2 pass and 3 gets the message.
  const int count = channelCount(svcType);
  if (svcNum < count) return "";
  return std::string("the receiver has no ") + (svcType == 0 ? "TV" : "radio") + " service " +
         std::to_string(svcNum) + " (it has " + std::to_string(count) +
         ", numbered from 0; add services with 'channel' steps)";
}

ScenarioResult recordStart(StepContext& c) {
  const auto& w = c.words;
  const char* usage =
      "record start SLOT tv|radio SVCNUM NAME [duration=90m] [bitrate=8000kbit] [tuner=N] "
      "[\"channel=NAME\"] [thumbnails=N]";
  // The RecordingRequest defaults (90 minutes, 8000 kbit/s, tuner 0, no thumbnails, the firmware's
  // channel name) stand unless an option overrides them. An option may be repeated, and the last
  // one wins.
  RecordingRequest request;
  // At least six words are needed: record, start, SLOT, type, SVCNUM and NAME.
  if (w.size() < 6 || !parseSlotAndService(w, &request.slot, &request.svcType, &request.svcNum))
    return c.invalid(usage);
  const std::string missing = missingService(request.svcType, request.svcNum);
  if (!missing.empty()) return c.invalid(missing);
  request.name = w[5];
  for (std::size_t i = 6; i < w.size(); i++) {
    std::string key, value;
    long long n = 0;
    if (!splitOption(w[i], &key, &value)) return c.invalid(usage);
    if (key == "duration") {
      // parseDuration returns ticks at 100 per second, so one minute is 6000 ticks. "2h" is 720000
      // ticks, which is 120 minutes. "90s" is 9000 ticks, is not a whole minute, and is refused.
      if (!parseDuration(value, &n) || n <= 0 || n % 6000 != 0)
        return c.invalid("duration is whole minutes, e.g. 90m or 2h");
      request.durationMinutes = static_cast<int>(n / 6000);
    } else if (key == "bitrate") {
      if (!parseBitRate(value, &request.bitRateKbit))
        return c.invalid("bitrate is e.g. 8000kbit or 8mbit");
    } else if (key == "tuner") {
      // Tuner and thumbnail values are only checked to be numbers here, with no range test in this
      // step.
      if (!parseNumber(value, &n)) return c.invalid("tuner=N");
      request.tuner = static_cast<int>(n);
    } else if (key == "channel") {
      request.channelName = value;
    } else if (key == "thumbnails") {
      if (!parseNumber(value, &n)) return c.invalid("thumbnails=N (0 to 4)");
      request.thumbnails = static_cast<int>(n);
    } else {
      return c.invalid("unknown option '" + key + "'; " + usage);
    }
  }
  std::string fileName, error;
  // The file name reported can differ from NAME: the recorder adds the extension and picks
  // "Film-1.rec" when "Film.rec" is taken.
  if (!startRecording(request, &fileName, &error)) return c.invalid(error);
  c.note("record start: slot " + w[2] + " records " + fileName);
  return kScenarioPassed;
}

ScenarioResult recordStep(StepContext& c) {
  const auto& w = c.words;
  // "record start" is dispatched first, so it may carry any number of option words. Anything else
  // must be exactly "record stop SLOT".
  if (w.size() >= 2 && w[1] == "start") return recordStart(c);
  long long slot = 0;
  if (w.size() != 3 || w[1] != "stop" || !parseNumber(w[2], &slot))
    return c.invalid("record start ... or record stop SLOT");
  std::string error;
  // The slot is passed on unchecked, and stopRecording's error text covers an idle slot.
  if (!stopRecording(static_cast<int>(slot), &error)) return c.invalid(error);
  c.note("record stop: slot " + w[2]);
  return kScenarioPassed;
}

ScenarioResult timeshiftStep(StepContext& c) {
  const auto& w = c.words;
  const char* usage = "timeshift start SLOT tv|radio SVCNUM [bitrate=8000kbit] [tuner=N]";
  int slot = 0, svcNum = 0;
  byte svcType = 0;
  if (w.size() < 5 || w[1] != "start" || !parseSlotAndService(w, &slot, &svcType, &svcNum))
    return c.invalid(usage);
  const std::string missing = missingService(svcType, svcNum);
  if (!missing.empty()) return c.invalid(missing);
  // These are the defaults when no option overrides them. Unlike record start, a bad bitrate or
  // tuner value here produces the plain usage text rather than a specific message.
  long long kbit = 8000, tuner = 0;
  for (std::size_t i = 5; i < w.size(); i++) {
    std::string key, value;
    if (!splitOption(w[i], &key, &value)) return c.invalid(usage);
    // An unknown key and a known key with an unparsable value both fall through to the usage text.
    if (key == "bitrate" && parseBitRate(value, &kbit)) continue;
    if (key == "tuner" && parseNumber(value, &tuner)) continue;
    return c.invalid(usage);
  }
  std::string error;
  if (!startTimeshift(slot, svcType, svcNum, static_cast<int>(tuner), kbit, &error))
    return c.invalid(error);
  c.note("timeshift start: slot " + w[2] + " keeps " + kTimeshiftFileName);
  return kScenarioPassed;
}

ScenarioResult recordingStep(StepContext& c) {
  const auto& w = c.words;
  std::string error;
  // Word counts are exact. A recording name that contains spaces must be quoted so that splitWords
  // keeps it as one word.
  if (w.size() == 3 && w[1] == "delete") {
    if (!deleteRecording(w[2], &error)) return c.invalid(error);
    c.note("recording delete " + w[2]);
    return kScenarioPassed;
  }
  if (w.size() == 4 && w[1] == "rename") {
    if (!renameRecording(w[2], w[3], &error)) return c.invalid(error);
    c.note("recording rename " + w[2] + " " + w[3]);
    return kScenarioPassed;
  }
  return c.invalid("recording delete NAME or recording rename OLD NEW");
}

// Registration runs during static initialisation. needsPlugin is false, so these steps can run
// before the plug-in is loaded; the run does not start it for them.
[[maybe_unused]] const bool registered = registerScenarioStep("record", false, recordStep) &&
                                         registerScenarioStep("timeshift", false, timeshiftStep) &&
                                         registerScenarioStep("recording", false, recordingStep);

}  // namespace
}  // namespace sim
