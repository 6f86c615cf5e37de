// Scenarios: readable step lines that drive the simulated receiver.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace sim {

struct ScenarioOptions {
  std::string outDir;          ///< output folder (made fresh)
  std::string tapPath;         ///< the plug-in file to load
  bool* outputMade = nullptr;  ///< if given: set when the output folder was prepared
  bool resume = false;         ///< go on with the disk of an earlier run in outDir
  /// Switch the receiver that an earlier run of this process prepared in
  /// outDir on afresh (restartReceiverFolder: fonts and folders kept) instead
  /// of making the folder anew; a program that runs many scenarios saves the
  /// folder's removal and the fonts' copies.
  bool reuseReceiver = false;
  /// With reuseReceiver: the program has just switched the receiver of outDir
  /// on afresh itself (restartReceiverFolder after its previous run, which
  /// gives back what that run held before the next one starts); the run starts
  /// on it as it is. The first run of the process still prepares the folder.
  bool receiverFresh = false;
  /// False: "screenshot" steps are checked and noted, but no picture is drawn
  /// or written (a program that runs many scenarios saves the PNG coding).
  bool screenshots = true;
  /// If above 0: the most events that "advance" and "hold" steps may deliver
  /// in the run (an "advance" delivers one idle event per idle interval); a
  /// step that would go beyond is refused as invalid (fuzzing keeps runs short).
  long long eventBudget = 0;
  /// If given: called after every step (the web front end serves its clients there).
  std::function<void()> betweenSteps = nullptr;
  /// If given: called after every load of the plug-in file, before TAP_Main
  /// (a program that keeps the file loaded across runs resets its state here).
  std::function<void()> afterLoad = nullptr;
  /// If given: called after the last step has passed, before the plug-in is unloaded.
  std::function<void()> afterSteps = nullptr;
};

/// Exit codes of a run.
enum ScenarioResult { kScenarioPassed = 0, kScenarioFailed = 1, kScenarioInvalid = 2 };

/// Runs the scenario `text` (named `fileName` in messages). Problems are
/// written to `err` as "file:line: message"; progress goes to the run's log.
ScenarioResult runScenario(const std::string& text, const std::string& fileName,
                           const ScenarioOptions& options, std::ostream& err);

/// What a step handler of another simulator part gets: the step's words and
/// the runner's ways to answer.
struct StepContext {
  const std::vector<std::string>& words;
  std::function<ScenarioResult(const std::string&)> invalid;  ///< a malformed line (status 2)
  std::function<ScenarioResult(const std::string&)> failed;   ///< a failed expectation (status 1)
  std::function<void(const std::string&)> note;               ///< a line in sim.log
};
using StepHandler = ScenarioResult (*)(StepContext& context);

/// Registers a step verb ("channel", "epg", ...) handled elsewhere in the
/// simulator; with `needsPlugin` the plug-in is loaded and started first.
/// Call it from a static initialiser of the module that owns the step.
bool registerScenarioStep(const char* verb, bool needsPlugin, StepHandler handler);

/// Parses a number in C notation (decimal, 0x hex); false when it is not one.
bool parseNumber(const std::string& text, long long* value);
/// The longest duration a scenario may name: 366 days, in ticks.
constexpr long long kMaxDurationTicks = 366LL * 8640000;
/// Parses "150t", "90s", "5m", "2h" or "1d" into ticks; false beyond 366 days.
bool parseDuration(const std::string& text, long long* ticks);

/// The built-in default scenario.
extern const char* const kDefaultScenario;

}  // namespace sim
