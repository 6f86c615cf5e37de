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

bool isFolder(int dirFd, const char* name, unsigned char type) {
  if (type != DT_UNKNOWN) return type == DT_DIR;
  struct stat s {};
  return ::fstatat(dirFd, name, &s, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(s.st_mode);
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

// Takes over `dirFd` (closed on return). The entries are read into a buffer
// on the stack (opendir would take a block of 32 KiB for every folder).
bool sweepOpenFolder(int dirFd, const std::function<bool(const SweptEntry&)>& keep) {
  // Names first, removals after: a folder changed while it is read may skip entries.
  std::vector<std::pair<std::string, bool>> doomed;
  alignas(8) char buffer[4096];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::getdents64(dirFd, buffer, sizeof buffer);
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    for (ssize_t at = 0; at < n;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      at += entry->d_reclen;
      const char* name = entry->d_name;
      if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
      const bool folder = isFolder(dirFd, name, entry->d_type);
      if (!keep(SweptEntry{dirFd, name, folder})) doomed.emplace_back(name, folder);
    }
  }
  for (const auto& [name, folder] : doomed) removeEntry(dirFd, name.c_str(), folder);
  ::close(dirFd);
  return ok;
}

}  // namespace

bool sweepFolder(const std::string& dir, const std::function<bool(const SweptEntry&)>& keep) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return fd >= 0 && sweepOpenFolder(fd, keep);
}

}  // namespace sim
