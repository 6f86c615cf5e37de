// The scenario step that records what the plug-in holds over simulated time:
//   sample NAME.csv
// appends one row to NAME.csv in the output folder (the header first when the
// file is new): the local time, the tick, the plug-in's memory blocks and
// bytes held now, the most bytes it held at once since the previous sample,
// its open files now and the most it held open at once since the previous
// sample, and the EVLG and ".INF" files in its folder. The figures are the
// simulator's own counts (plugin_memory.h, faults.h, fw_files.h) and the disk
// itself, read at the step.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "sim/disk.h"
#include "sim/faults.h"
#include "sim/fw_files.h"
#include "sim/plugin_memory.h"
#include "sim/receiver.h"
#include "sim/scenario.h"

namespace sim {
namespace {

constexpr char kHeader[] =
    "time,tick,blocks,bytes,peak_bytes,files,peak_files,evlg_files,inf_files\n";

// The plug-in's files with the extension `ext` in its folder.
long long countFiles(const std::string& folder, const std::string& ext) {
  long long n = 0;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error))
    n += it->path().extension() == ext;
  return n;
}

ScenarioResult sampleStep(StepContext& c) {
  const auto& w = c.words;
  // The name becomes a file in the output folder: plain characters only.
  if (w.size() != 2 || w[1].size() < 5 || w[1].size() > 100 || w[1][0] == '.' ||
      w[1].compare(w[1].size() - 4, 4, ".csv") != 0 ||
      w[1].find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._-") !=
          std::string::npos)
    return c.invalid("sample NAME.csv (letters, digits, '.', '_' and '-', not starting with '.')");
  const std::string path = receiver().outDir + "/" + w[1];
  const bool fresh = !std::filesystem::exists(path);
  std::ofstream out(path, std::ios::app);
  if (!out) return c.invalid("cannot write " + w[1] + " in the output folder");
  if (fresh) out << kHeader;

  const std::int64_t now = localSecondsNow();
  int y, mo, d, wd;
  dateFromMjd(static_cast<int>(now / 86400), &y, &mo, &d, &wd);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d", y, mo, d,
                static_cast<int>(now % 86400 / 3600), static_cast<int>(now % 3600 / 60),
                static_cast<int>(now % 60));
  const PluginMemory memory = pluginMemory();
  const std::string folder = hostPath("/mnt/hd/ProgramFiles/Settings/Evlogue");
  const std::size_t peakFiles = peakOpenFiles();
  resetPluginMemoryPeak();
  resetOpenFilesPeak();
  out << stamp << ',' << receiver().tick << ',' << memory.liveBlocks << ',' << memory.liveBytes
      << ',' << memory.peakBytes << ',' << openPluginFiles() + openFirmwareFiles() << ','
      << peakFiles << ',' << countFiles(folder, ".EVLG") << ',' << countFiles(folder, ".INF")
      << '\n';
  if (!out) return c.invalid("cannot write " + w[1] + " in the output folder");
  c.note("sample " + w[1]);
  return kScenarioPassed;
}

[[maybe_unused]] const bool registered = registerScenarioStep("sample", false, sampleStep);

}  // namespace
}  // namespace sim
