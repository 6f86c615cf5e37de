// Scenario files are the simulator's input: any text must run or stop with a
// message naming the line, never crash. Steps that need the plug-in stop at
// once here, as no plug-in file is given; the parser and the receiver's own
// steps are what this exercises.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "sim/scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string out = "fuzz-scenario-" + std::to_string(getpid());
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::ostringstream messages;
  const sim::ScenarioOptions options{out, "no-such-plugin.tap"};
  const sim::ScenarioResult result = sim::runScenario(text, "fuzz.scn", options, messages);
  if (result != sim::kScenarioPassed && messages.str().empty()) std::abort();
  return 0;
}
