// Running the simulator program from a test, as a person would from a shell.
#pragma once

#include <string>

struct SimRun {
  int status;          ///< exit status (-1 when it did not exit normally)
  std::string output;  ///< stdout and stderr together
};

/// Runs `command` through the shell.
SimRun runCommand(const std::string& command);
/// The same: the exit status, the output into `output`.
int runCommand(const std::string& command, std::string* output);
/// Runs build/bin/evlogue-sim with `args`.
SimRun runSimulator(const std::string& args);

/// A file of the host, whole ("" when it cannot be read).
std::string readHostFile(const std::string& path);
/// The calls of `kind` ("open", "write", ...) that a run made, from the
/// summary line at the end of its sim.log; -1 when there is none.
long long simCallsOf(const std::string& simLog, const std::string& kind);

/// Writes `text` as "<dir>/<name>.scn" (the folder is made) and returns the path.
std::string writeScenarioFile(const std::string& dir, const std::string& name,
                              const std::string& text);
