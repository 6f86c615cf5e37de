/*
 * Runs shell commands and the simulator from tests, returning the exit status and the combined
 * output. It also reads host files back and takes call counts from the simulator log's summary
 * line.
 */
#include "tests/testlib/sim_process.h"

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

SimRun runCommand(const std::string& command) {
  // 2>&1 sends stderr into the same pipe; when popen fails, the result is status -1 and empty
  // output.
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  std::string output;
  char buffer[512];
  while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  const int raw = pipe != nullptr ? pclose(pipe) : -1;
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, output};
}

int runCommand(const std::string& command, std::string* output) {
  SimRun run = runCommand(command);
  *output = std::move(run.output);
  return run.status;
}

SimRun runSimulator(const std::string& args) {
  return runCommand(std::string(EVLOGUE_BIN_DIR) + "/evlogue-sim " + args);
}

std::string readHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

long long simCallsOf(const std::string& simLog, const std::string& kind) {
  // rfind takes the last summary line, so earlier runs logged in the same text are ignored.
  const std::size_t line = simLog.rfind("system-library calls: ");
  if (line == std::string::npos) return -1;
  const std::size_t at = simLog.find(" " + kind + " ", line);
  // The offset skips kind and the spaces around it: in "... open 12 write 3", kind "open" gives
  // 12.
  return at == std::string::npos ? -1 : std::stoll(simLog.substr(at + kind.size() + 2));
}

std::string writeScenarioFile(const std::string& dir, const std::string& name,
                              const std::string& text) {
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/" + name + ".scn";
  std::ofstream(path) << text;
  return path;
}
