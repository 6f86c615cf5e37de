#include "sim/disk_fonts.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace sim {
namespace {

#ifdef EVLOGUE_UFNT_DIR
std::string fontFolder = EVLOGUE_UFNT_DIR;
#else
std::string fontFolder;
#endif

}  // namespace

void setFontFolder(const std::string& folder) {
  fontFolder = folder;
}

bool installFonts(const std::string& diskDir, std::string* error) {
  if (fontFolder.empty()) return true;
  std::error_code ec;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(fontFolder, ec))
    if (entry.path().extension() == ".ufnt") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  const fs::path folder = fs::path(diskDir) / "ProgramFiles" / "Settings" / "Fonts";
  fs::create_directories(folder, ec);
  for (const fs::path& file : files)
    if (!fs::copy_file(file, folder / file.filename(), fs::copy_options::overwrite_existing, ec)) {
      *error = "cannot install the font " + file.string() + ": " + ec.message();
      return false;
    }
  return true;
}

}  // namespace sim
