// Running the simulator program from a test, as a person would from a shell.
#pragma once

#include <string>

struct SimRun {
  int status;          ///< exit status (-1 when it did not exit normally)
  std::string output;  ///< stdout and stderr together
};

/// Runs build/bin/evlogue-sim with `args`.
SimRun runSimulator(const std::string& args);

/// Writes `text` as "<dir>/<name>.scn" (the folder is made) and returns the path.
std::string writeScenarioFile(const std::string& dir, const std::string& name,
                              const std::string& text);
