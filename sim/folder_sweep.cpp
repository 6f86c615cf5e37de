#include "sim/folder_sweep.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace sim {
namespace {

bool isFolder(int dirFd, const dirent& entry) {
  if (entry.d_type != DT_UNKNOWN) return entry.d_type == DT_DIR;
  struct stat s {};
  return ::fstatat(dirFd, entry.d_name, &s, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(s.st_mode);
}

bool sweepOpenFolder(int dirFd, const std::function<bool(const SweptEntry&)>& keep);

// Removes `name` from the folder `dirFd`, a folder with all it holds.
void removeEntry(int dirFd, const char* name, bool folder) {
  if (!folder) {
    ::unlinkat(dirFd, name, 0);
    return;
  }
  const int fd = ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) sweepOpenFolder(fd, [](const SweptEntry&) { return false; });
  ::unlinkat(dirFd, name, AT_REMOVEDIR);
}

// Takes over `dirFd` (closed on return).
bool sweepOpenFolder(int dirFd, const std::function<bool(const SweptEntry&)>& keep) {
  DIR* dir = ::fdopendir(dirFd);
  if (dir == nullptr) {
    ::close(dirFd);
    return false;
  }
  // Names first, removals after: a folder changed while it is read may skip entries.
  std::vector<std::pair<std::string, bool>> doomed;
  while (const dirent* entry = ::readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    const bool folder = isFolder(::dirfd(dir), *entry);
    if (!keep(SweptEntry{entry->d_name, folder})) doomed.emplace_back(entry->d_name, folder);
  }
  for (const auto& [name, folder] : doomed) removeEntry(::dirfd(dir), name.c_str(), folder);
  ::closedir(dir);
  return true;
}

}  // namespace

bool sweepFolder(const std::string& dir, const std::function<bool(const SweptEntry&)>& keep) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return fd >= 0 && sweepOpenFolder(fd, keep);
}

}  // namespace sim
