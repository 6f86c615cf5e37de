// Scenario steps of the web front end: a request handed to the plug-in as the
// HTTP front end hands it (web_front.h), and checks of its reply.
//   web FUNCTION [LINE...] [recording=NAME]
//   web expect "TEXT" | web expect-not "TEXT" | web expect-code N|none
#include <string>

#include "sim/recorder.h"
#include "sim/scenario.h"
#include "sim/web_front.h"

namespace sim {
namespace {

struct LastReply {
  bool asked = false;
  WebAnswer answer;
  std::string function;
};
LastReply last;

// "web: getall -> error_code 0, 1234 bytes" (or "no reply") for sim.log.
std::string summary() {
  std::string s = "web: " + last.function + " -> ";
  if (!last.answer.replied) return s + "no reply (" + std::to_string(last.answer.status) + ")";
  return s + "error_code " + std::to_string(last.answer.errorCode) + ", " +
         std::to_string(last.answer.body.size()) + " bytes";
}

ScenarioResult requestStep(StepContext& c) {
  const auto& w = c.words;
  const std::string& function = w[1];
  std::string body;
  for (std::size_t i = 2; i < w.size(); i++) {
    std::string line = w[i];
    if (line.rfind("recording=", 0) == 0) {
      // A recording as the receiver's front end names it: its folder under
      // "/DataFiles" and its media file.
      std::string media, error;
      if (!recordingMediaPath(line.substr(10), &media, &error)) return c.invalid(error);
      const std::size_t slash = media.rfind('/');
      line = "dir=" + media.substr(7, slash - 7) + "\nfile=" + media.substr(slash + 1);
    }
    if (!body.empty()) body += '\n';
    body += line;
  }
  last.asked = true;
  last.function = function;
  last.answer = webFrontEndRequest(function, body);
  c.note(summary());
  return kScenarioPassed;
}

ScenarioResult expectStep(StepContext& c) {
  const auto& w = c.words;
  if (w.size() != 3)
    return c.invalid("web expect \"TEXT\", web expect-not \"TEXT\", web expect-code N|none");
  if (!last.asked) return c.invalid("no web request was made before");
  const std::string& reply = last.answer.body;
  if (w[1] == "expect" || w[1] == "expect-not") {
    const bool has = last.answer.replied && reply.find(w[2]) != std::string::npos;
    if (has != (w[1] == "expect"))
      return c.failed("the reply of " + last.function + (has ? " has \"" : " lacks \"") + w[2] +
                      "\": " + reply.substr(0, 300));
    return kScenarioPassed;
  }
  long long code = 0;
  if (w[2] == "none") {
    if (last.answer.replied) return c.failed("there was a reply: " + reply.substr(0, 300));
    return kScenarioPassed;
  }
  if (!parseNumber(w[2], &code)) return c.invalid("web expect-code N|none");
  if (!last.answer.replied) return c.failed("there was no reply: " + reply);
  if (last.answer.errorCode != code)
    return c.failed("the reply's error_code is " + std::to_string(last.answer.errorCode) + ": " +
                    reply.substr(0, 300));
  return kScenarioPassed;
}

ScenarioResult webStep(StepContext& c) {
  const auto& w = c.words;
  if (w.size() < 2) return c.invalid("web FUNCTION [LINE...] or web expect...");
  if (w[1] == "expect" || w[1] == "expect-not" || w[1] == "expect-code") return expectStep(c);
  return requestStep(c);
}

const bool registered = registerScenarioStep("web", true, webStep);

}  // namespace

void webReset() {
  last = LastReply{};
}

}  // namespace sim
