// evlogue-sim: a simulated receiver that loads the plug-in and runs a scenario.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "sim/disk_fonts.h"
#include "sim/scenario.h"
#ifdef EVLOGUE_HAVE_HTTP
#include "sim/http_front.h"
#endif

namespace {

void usage(std::ostream& out) {
  out << "usage: evlogue-sim [--scenario FILE] [--out DIR] [--resume] [--tap FILE] [--fonts DIR]\n"
         "                   [--http PORT [--stay]]\n"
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
         "  --http PORT      the receiver's web front end on http://127.0.0.1:PORT/ while\n"
         "                   the scenario runs (0: any free port; the URL is printed):\n"
         "                   POST /getall with the body \"dir=...\\nfile=...\" gives JSON\n"
         "  --stay           with --http: after the last step keep answering until\n"
         "                   interrupted (Ctrl-C)\n"
         "  --print-default  print the built-in default scenario and exit\n"
         "\n"
         "The output folder holds disk/ (the receiver's /mnt/hd), screenshots/,\n"
         "console.txt (the network console) and sim.log (what the receiver did).\n"
         "Exit status: 0 passed, 1 an expectation failed, 2 bad usage or scenario.\n";
}

// Resolves the running executable through the /proc/self/exe link, so the default plug-in path
// follows the program wherever it is started from. If the link cannot be read, the path falls back
// to the current folder, giving "./Evlogue.tap".
std::string programDir() {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : self.parent_path().string();
}

}  // namespace

int main(int argc, char** argv) {
  std::string scenarioPath, outDir, fontDir, tapPath = programDir() + "/Evlogue.tap";
  bool resume = false;
  std::string httpPort;
  bool stay = false;
  for (int i = 1; i < argc; i++) {
    const std::string arg = argv[i];
    // Takes the following argument as the option's value and moves i past it, so that value is
    // never parsed as an option itself. An option at the end without a value stops the program
    // with status 2.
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
    } else if (arg == "--http") {
      if (!value(&httpPort)) return 2;
    } else if (arg == "--stay") {
      stay = true;
    } else if (arg == "--fonts") {
      if (!value(&fontDir)) return 2;
      // The font folder is applied at once during parsing, while the other options are only
      // collected here.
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
    // A folder is refused with its own message before any read is tried.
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
    // The scenario name is the file name without folder and extension: "tests/zap.txt" gives
    // "zap", and so the default output folder "sim-output/zap".
    name = std::filesystem::path(scenarioPath).stem().string();
  }
  if (outDir.empty()) outDir = "sim-output/" + name;

  bool outputMade = false;
  // outputMade is passed by pointer and read after the run. It tells a scenario that never started
  // writing from one that ran.
  sim::ScenarioOptions options{outDir, tapPath, &outputMade, resume};
  // Checked only after all arguments are read, so --stay may come before or after --http.
  if (stay && httpPort.empty()) {
    std::cerr << "evlogue-sim: --stay needs --http PORT\n";
    return 2;
  }
  if (!httpPort.empty()) {
#ifdef EVLOGUE_HAVE_HTTP
    // strtol with the end pointer rejects trailing text: "8080" is accepted, while "80x" and "-1"
    // are not. Port 0 lets httpStart pick a free port, and the resulting address comes back in
    // url.
    char* end = nullptr;
    const long port = std::strtol(httpPort.c_str(), &end, 10);
    if (httpPort.empty() || *end != '\0' || port < 0 || port > 65535) {
      std::cerr << "evlogue-sim: --http needs a port number (0 to 65535)\n";
      return 2;
    }
    std::string url, error;
    if (!sim::httpStart(static_cast<int>(port), &url, &error)) {
      std::cerr << "evlogue-sim: " << error << "\n";
      return 2;
    }
    std::cout << "Web front end: " << url << std::endl;
    // Pending web requests are served between steps. Only with --stay does the run also block
    // after the last step until a signal arrives.
    options.betweenSteps = sim::httpServePending;
    if (stay) {
      options.afterSteps = [] {
        std::cout << "The scenario has run; answering web requests until interrupted." << std::endl;
        sim::httpServeUntilSignal();
      };
    }
#else
    // In a build without HTTP support, --http is still parsed, but any use of it is refused with
    // status 2 before the scenario runs.
    std::cerr << "evlogue-sim: this build has no web front end (--http)\n";
    return 2;
#endif
  }
  const sim::ScenarioResult result = sim::runScenario(
      text, scenarioPath.empty() ? "<default scenario>" : scenarioPath, options, std::cerr);
#ifdef EVLOGUE_HAVE_HTTP
  // The server is stopped before the summary is printed, whether the scenario passed or not.
  sim::httpStop();
#endif
  // Even when nothing was written, runScenario's status is returned, so a bad scenario still exits
  // with its own code.
  if (!outputMade) {
    std::cout << "Scenario " << name << " did not run; nothing was written.\n";
    return result;
  }
  std::cout << "Scenario " << name << (result == sim::kScenarioPassed ? " passed" : " did not pass")
            << ". Output: " << std::filesystem::absolute(outDir).lexically_normal().string()
            << "\n";
  return result;
}
