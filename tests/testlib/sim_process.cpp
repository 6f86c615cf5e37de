#include "tests/testlib/sim_process.h"

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

SimRun runSimulator(const std::string& args) {
  const std::string command = std::string(EVLOGUE_BIN_DIR) + "/evlogue-sim " + args + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string output;
  char buffer[512];
  while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  const int raw = pipe != nullptr ? pclose(pipe) : -1;
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, output};
}

std::string writeScenarioFile(const std::string& dir, const std::string& name,
                              const std::string& text) {
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/" + name + ".scn";
  std::ofstream(path) << text;
  return path;
}
