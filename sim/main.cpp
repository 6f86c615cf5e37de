// evlogue-sim: a simulated receiver that loads the plug-in and runs a scenario.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "sim/disk_fonts.h"
#include "sim/scenario.h"

namespace {

void usage(std::ostream& out) {
  out << "usage: evlogue-sim [--scenario FILE] [--out DIR] [--resume] [--tap FILE] [--fonts DIR]\n"
         "\n"
         "Runs a scenario on the simulated receiver with the plug-in loaded.\n"
         "  --scenario FILE  the scenario to run (default: the built-in default scenario)\n"
         "  --out DIR        output folder (default: sim-output/<scenario name>); it must be\n"
         "                   new, empty, or made by an earlier run (which is emptied); any\n"
         "                   other folder or a file is refused\n"
         "  --resume         go on with the disk of DIR, the output folder of an earlier run\n"
         "                   (finished or cut off): files and inode numbers stay as they are\n"
         "  --tap FILE       the plug-in file (default: Evlogue.tap beside this program)\n"
         "  --fonts DIR      the .ufnt font files put on the receiver's disk (default: the\n"
         "                   fonts of this build)\n"
         "  --print-default  print the built-in default scenario and exit\n"
         "\n"
         "The output folder holds disk/ (the receiver's /mnt/hd), screenshots/,\n"
         "console.txt (the network console) and sim.log (what the receiver did).\n"
         "Exit status: 0 passed, 1 an expectation failed, 2 bad usage or scenario.\n";
}

std::string programDir() {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : self.parent_path().string();
}

}  // namespace

int main(int argc, char** argv) {
  std::string scenarioPath, outDir, fontDir, tapPath = programDir() + "/Evlogue.tap";
  bool resume = false;
  for (int i = 1; i < argc; i++) {
    const std::string arg = argv[i];
    auto value = [&](std::string* target) {
      if (i + 1 >= argc) {
        std::cerr << "evlogue-sim: " << arg << " needs a value\n";
        return false;
      }
      *target = argv[++i];
      return true;
    };
    if (arg == "--help" || arg == "-h") {
      usage(std::cout);
      return 0;
    } else if (arg == "--print-default") {
      std::cout << sim::kDefaultScenario;
      return 0;
    } else if (arg == "--scenario" || arg == "--out" || arg == "--tap") {
      if (!value(arg == "--scenario" ? &scenarioPath : arg == "--out" ? &outDir : &tapPath))
        return 2;
    } else if (arg == "--resume") {
      resume = true;
    } else if (arg == "--fonts") {
      if (!value(&fontDir)) return 2;
      sim::setFontFolder(fontDir);
    } else {
      std::cerr << "evlogue-sim: unknown argument '" << arg << "'\n";
      usage(std::cerr);
      return 2;
    }
  }

  std::string text = sim::kDefaultScenario, name = "default";
  if (!scenarioPath.empty()) {
    std::error_code ec;
    if (std::filesystem::is_directory(scenarioPath, ec)) {
      std::cerr << "evlogue-sim: the scenario " << scenarioPath << " is a folder, not a file\n";
      return 2;
    }
    std::ifstream in(scenarioPath, std::ios::binary);
    std::ostringstream content;
    if (in) content << in.rdbuf();
    if (!in || in.bad()) {
      std::cerr << "evlogue-sim: cannot read the scenario " << scenarioPath << "\n";
      return 2;
    }
    text = content.str();
    name = std::filesystem::path(scenarioPath).stem().string();
  }
  if (outDir.empty()) outDir = "sim-output/" + name;

  bool outputMade = false;
  sim::ScenarioOptions options{outDir, tapPath, &outputMade, resume};
  const sim::ScenarioResult result = sim::runScenario(
      text, scenarioPath.empty() ? "<default scenario>" : scenarioPath, options, std::cerr);
  if (!outputMade) {
    std::cout << "Scenario " << name << " did not run; nothing was written.\n";
    return result;
  }
  std::cout << "Scenario " << name << (result == sim::kScenarioPassed ? " passed" : " did not pass")
            << ". Output: " << std::filesystem::absolute(outDir).lexically_normal().string()
            << "\n";
  return result;
}
