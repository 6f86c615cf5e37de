#include "sim/disk_fonts.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace sim {

bool installFonts(const std::string& diskDir, std::string* error) {
#ifdef EVLOGUE_UFNT_DIR
  std::error_code ec;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(EVLOGUE_UFNT_DIR, ec))
    if (entry.path().extension() == ".ufnt") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  const fs::path folder = fs::path(diskDir) / "ProgramFiles" / "Settings" / "Fonts";
  fs::create_directories(folder, ec);
  for (const fs::path& file : files)
    if (!fs::copy_file(file, folder / file.filename(), fs::copy_options::overwrite_existing, ec)) {
      *error = "cannot install the font " + file.string() + ": " + ec.message();
      return false;
    }
#else
  (void)diskDir;
  (void)error;
#endif
  return true;
}

}  // namespace sim
