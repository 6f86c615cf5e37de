#include "sim/disk_fonts.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace sim {
namespace {

#ifdef EVLOGUE_UFNT_DIR
std::string fontFolder = EVLOGUE_UFNT_DIR;
#else
std::string fontFolder;
#endif

// What installFonts left on the disk: file name -> size and time; and the
// files it copied them from.
std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> installed;
std::vector<fs::path> sources;

fs::path fontsOn(const std::string& diskDir) {
  return fs::path(diskDir) / "ProgramFiles" / "Settings" / "Fonts";
}

std::vector<fs::path> sourceFonts() {
  std::error_code ec;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(fontFolder, ec))
    if (entry.path().extension() == ".ufnt") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

bool copyFont(const fs::path& file, const fs::path& folder, std::string* error) {
  std::error_code ec;
  const fs::path target = folder / file.filename();
  if (!fs::copy_file(file, target, fs::copy_options::overwrite_existing, ec)) {
    *error = "cannot install the font " + file.string() + ": " + ec.message();
    return false;
  }
  installed[file.filename().string()] = {fs::file_size(target, ec),
                                         fs::last_write_time(target, ec)};
  return true;
}

}  // namespace

void setFontFolder(const std::string& folder) {
  fontFolder = folder;
}

bool installFonts(const std::string& diskDir, std::string* error) {
  installed.clear();
  sources.clear();
  if (fontFolder.empty()) return true;
  std::error_code ec;
  const fs::path folder = fontsOn(diskDir);
  fs::create_directories(folder, ec);
  sources = sourceFonts();
  for (const fs::path& file : sources)
    if (!copyFont(file, folder, error)) return false;
  return true;
}

bool refreshFonts(const std::string& diskDir, std::string* error) {
  std::error_code ec;
  const fs::path folder = fontsOn(diskDir);
  fs::create_directories(folder, ec);
  std::set<std::string> intact;
  std::vector<fs::path> strangers;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    auto it = installed.find(name);
    if (it != installed.end() && entry.is_regular_file(ec) &&
        entry.file_size(ec) == it->second.first && entry.last_write_time(ec) == it->second.second)
      intact.insert(name);
    else
      strangers.push_back(entry.path());
  }
  for (const fs::path& path : strangers) fs::remove_all(path, ec);
  for (const fs::path& file : sources)
    if (intact.count(file.filename().string()) == 0 && !copyFont(file, folder, error)) return false;
  return true;
}

}  // namespace sim
