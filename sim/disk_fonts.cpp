/*
 * Copies the Unicode font files into the disk folder and records each copy's source, size and
 * modification time. refreshFonts uses that record to tell, with one fstatat per entry, which
 * copies still match, and it copies only the rest again. installFonts must run first: refreshFonts
 * works only from the record installFonts leaves, and with an empty record no file in the folder
 * counts as one to keep.
 */
#include "sim/disk_fonts.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "sim/folder_sweep.h"

namespace fs = std::filesystem;

namespace sim {
namespace {

#ifdef EVLOGUE_UFNT_DIR
// Set from the build when EVLOGUE_UFNT_DIR is defined; otherwise empty, and installFonts then
// copies nothing.
std::string fontFolder = EVLOGUE_UFNT_DIR;
#else
std::string fontFolder;
#endif

// A font file on the disk: the file it was copied from, and its size and
// time when installFonts left it.
struct Installed {
  fs::path source;
  off_t size = 0;
  timespec mtime{};
  // Cleared by refreshFonts before its sweep and set for each file the sweep keeps; copyFont's
  // record starts false.
  bool intact = false;  ///< found as it was left (refreshFonts)
};

// What installFonts left on the disk, by file name.
std::map<std::string, Installed, std::less<>> installed;

// The host folder that the receiver sees as "/ProgramFiles/Settings/Fonts" under the disk mount.
fs::path fontsOn(const std::string& diskDir) {
  return fs::path(diskDir) / "ProgramFiles" / "Settings" / "Fonts";
}

// A missing or unreadable folder yields an empty list, because the error code is taken and never
// checked. The list is sorted so that copies happen in file-name order.
std::vector<fs::path> sourceFonts() {
  std::error_code ec;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(fontFolder, ec))
    if (entry.path().extension() == ".ufnt") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

// Overwrites any older copy. It then stats the result so that the record holds the size and
// nanosecond time the file really has on disk.
bool copyFont(const fs::path& file, const fs::path& folder, std::string* error) {
  std::error_code ec;
  const fs::path target = folder / file.filename();
  if (!fs::copy_file(file, target, fs::copy_options::overwrite_existing, ec)) {
    *error = "cannot install the font " + file.string() + ": " + ec.message();
    return false;
  }
  struct stat st {};
  if (::stat(target.c_str(), &st) != 0) {
    *error = "cannot install the font " + file.string() + ": " + std::strerror(errno);
    return false;
  }
  // Keyed by the bare file name. An older record of the same name is replaced, with intact false.
  installed[file.filename().string()] = {file, st.st_size, st.st_mtim};
  return true;
}

}  // namespace

void setFontFolder(const std::string& folder) {
  fontFolder = folder;
}

bool installFonts(const std::string& diskDir, std::string* error) {
  installed.clear();
  // The record is already empty here, so a later refreshFonts keeps nothing in the folder.
  if (fontFolder.empty()) return true;
  std::error_code ec;
  const fs::path folder = fontsOn(diskDir);
  // Any error is left to the first copy, which then fails with its own message.
  fs::create_directories(folder, ec);
  for (const fs::path& file : sourceFonts())
    if (!copyFont(file, folder, error)) return false;
  return true;
}

bool refreshFonts(const std::string& diskDir, std::string* error) {
  const std::string folder = fontsOn(diskDir).string();
  // Makes only the last folder level, so the "ProgramFiles/Settings" folders must already exist.
  // An existing folder is accepted.
  if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
    *error = "cannot make the fonts folder " + folder + ": " + std::strerror(errno);
    return false;
  }
  // Files as installFonts left them stay; everything else goes.
  for (auto& [name, font] : installed) font.intact = false;
  sweepFolder(folder, [](const SweptEntry& entry) {
    const auto it = installed.find(std::string_view(entry.name));
    struct stat st {};
    // Keeps only a regular file, not a link, whose name is in the record and whose size and mtime,
    // to the nanosecond, equal the recorded ones. Folders and unknown names are refused.
    if (entry.folder || it == installed.end() ||
        ::fstatat(entry.dirFd, entry.name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_size != it->second.size || st.st_mtim.tv_sec != it->second.mtime.tv_sec ||
        st.st_mtim.tv_nsec != it->second.mtime.tv_nsec)
      return false;
    it->second.intact = true;
    return true;
  });
  // Copies again each recorded font the sweep did not keep. copyFont only replaces the values of
  // existing keys, so this loop stays valid.
  for (const auto& [name, font] : installed)
    if (!font.intact && !copyFont(fs::path(font.source), folder, error)) return false;
  return true;
}

}  // namespace sim
