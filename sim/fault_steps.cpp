// Scenario steps of the system library's faults: `fault KIND N [MODE]`,
// `fault KIND +N [MODE]` (the N-th call from now on) and `fault clear`.
#include "sim/faults.h"
#include "sim/scenario.h"

namespace sim {
namespace {

ScenarioResult faultStep(StepContext& c) {
  const auto& w = c.words;
  if (w.size() == 2 && w[1] == "clear") {
    clearFaults();
    c.note("faults cleared");
    return kScenarioPassed;
  }
  if (w.size() != 3 && w.size() != 4)
    return c.invalid("fault open|write|link|rename|truncate|mmap|msync N [MODE] or fault clear");
  Fault fault;
  std::string error;
  const bool fromNow = w[2].size() > 1 && w[2][0] == '+';
  if (!parseFault(w[1], fromNow ? w[2].substr(1) : w[2], w.size() == 4 ? w[3] : std::string(),
                  &fault, &error))
    return c.invalid("fault: " + error);
  if (fromNow) fault.nth += sysCallCount(fault.call);
  armFault(fault);
  c.note("fault armed: " + w[1] + " #" + std::to_string(fault.nth) +
         (w.size() == 4 ? " " + w[3] : std::string()) + " (calls so far: " + sysCallSummary() +
         ")");
  return kScenarioPassed;
}

const bool registered = registerScenarioStep("fault", false, faultStep);

}  // namespace
}  // namespace sim
