// Scenarios: readable step lines that drive the simulated receiver.
#pragma once

#include <ostream>
#include <string>

namespace sim {

struct ScenarioOptions {
  std::string outDir;   ///< output folder (made fresh)
  std::string tapPath;  ///< the plug-in file to load
};

/// Exit codes of a run.
enum ScenarioResult { kScenarioPassed = 0, kScenarioFailed = 1, kScenarioInvalid = 2 };

/// Runs the scenario `text` (named `fileName` in messages). Problems are
/// written to `err` as "file:line: message"; progress goes to the run's log.
ScenarioResult runScenario(const std::string& text, const std::string& fileName,
                           const ScenarioOptions& options, std::ostream& err);

/// The built-in default scenario.
extern const char* const kDefaultScenario;

}  // namespace sim
