#include "sim/disk.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>

#include "platform/syslib.h"
#include "sim/receiver.h"

namespace sim {
namespace {

constexpr char kMount[] = "/mnt/hd";
constexpr char kConsole[] = "/dev/pts/0";

std::map<std::pair<std::uint64_t, std::uint64_t>, std::uint64_t> inodes;
std::uint64_t nextInode = 1001;

std::uint64_t inodeOfStat(const struct stat& s) {
  auto key =
      std::make_pair(static_cast<std::uint64_t>(s.st_dev), static_cast<std::uint64_t>(s.st_ino));
  auto it = inodes.find(key);
  if (it != inodes.end()) return it->second;
  inodes[key] = nextInode;
  return nextInode++;
}

void fill(const struct stat& s, EvlStat* st) {
  st->inode = inodeOfStat(s);
  st->size = s.st_size;
  st->mode = s.st_mode;
  st->nlink = static_cast<std::uint32_t>(s.st_nlink);
  st->mtime = s.st_mtime;
}

// Maps a receiver path; sets errno and returns false for places the receiver lacks.
bool mapPath(const char* path, std::string* out) {
  *out = path != nullptr ? hostPath(path) : std::string();
  if (out->empty()) {
    errno = ENOENT;
    return false;
  }
  return true;
}

int simOpen(const char* path, int flags, int mode) {
  std::string host;
  if (!mapPath(path, &host)) return -1;
  // The console terminal keeps everything written to it, in order.
  if (host == receiver().consolePath)
    return ::open(host.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0666);
  const int fd = ::open(host.c_str(), flags, mode);
  if (fd >= 0 && (flags & O_CREAT)) inodeOf(host);
  return fd;
}
std::int64_t simRead(int fd, void* buf, std::uint64_t size) {
  return ::read(fd, buf, size);
}
std::int64_t simWrite(int fd, const void* buf, std::uint64_t size) {
  return ::write(fd, buf, size);
}
std::int64_t simLseek(int fd, std::int64_t offset, int whence) {
  return ::lseek(fd, static_cast<off_t>(offset), whence);
}
int simClose(int fd) {
  return ::close(fd);
}
int simStat(const char* path, EvlStat* st) {
  std::string host;
  struct stat s {};
  if (!mapPath(path, &host) || ::stat(host.c_str(), &s) != 0) return -1;
  fill(s, st);
  return 0;
}
int simLstat(const char* path, EvlStat* st) {
  std::string host;
  struct stat s {};
  if (!mapPath(path, &host) || ::lstat(host.c_str(), &s) != 0) return -1;
  fill(s, st);
  return 0;
}
int simFstat(int fd, EvlStat* st) {
  struct stat s {};
  if (::fstat(fd, &s) != 0) return -1;
  fill(s, st);
  return 0;
}
int simLink(const char* existing, const char* newPath) {
  std::string a, b;
  if (!mapPath(existing, &a) || !mapPath(newPath, &b)) return -1;
  return ::link(a.c_str(), b.c_str());
}
void* simMmap(void* addr, std::uint64_t length, int prot, int flags, int fd, std::int64_t offset) {
  return ::mmap(addr, length, prot, flags, fd, static_cast<off_t>(offset));
}
int simMsync(void* addr, std::uint64_t length, int flags) {
  return ::msync(addr, length, flags);
}
int simMunmap(void* addr, std::uint64_t length) {
  return ::munmap(addr, length);
}
int simTruncate(const char* path, std::int64_t length) {
  std::string host;
  if (!mapPath(path, &host)) return -1;
  return ::truncate(host.c_str(), static_cast<off_t>(length));
}
int simFtruncate(int fd, std::int64_t length) {
  return ::ftruncate(fd, static_cast<off_t>(length));
}
int simMkdir(const char* path, int mode) {
  std::string host;
  if (!mapPath(path, &host)) return -1;
  const int result = ::mkdir(host.c_str(), static_cast<mode_t>(mode));
  if (result == 0) inodeOf(host);
  return result;
}
int simRename(const char* from, const char* to) {
  std::string a, b;
  if (!mapPath(from, &a) || !mapPath(to, &b)) return -1;
  forgetInode(b);
  return ::rename(a.c_str(), b.c_str());
}
int simUnlink(const char* path) {
  std::string host;
  if (!mapPath(path, &host)) return -1;
  forgetInode(host);
  return ::unlink(host.c_str());
}
int simSystem(const char* command) {
  noteCall(std::string("system ") + (command != nullptr ? command : ""));
  return -1;
}

}  // namespace

namespace {

// The removable disk a path starts on ("/mnt/sdb" to "/mnt/sde", each also
// with the partition "1"), as its mount point; empty for other paths.
std::string removableMount(const std::string& path) {
  if (path.compare(0, 7, "/mnt/sd") != 0 || path.size() < 8 || path[7] < 'b' || path[7] > 'e')
    return {};
  std::size_t end = 8;
  if (end < path.size() && path[end] == '1') end++;
  if (end < path.size() && path[end] != '/') return {};
  return path.substr(0, end);
}

}  // namespace

std::string hostPath(const std::string& receiverPath) {
  const Receiver& r = receiver();
  if (receiverPath == kConsole) return r.consolePath;
  const auto plugin = r.pluginFiles.find(receiverPath);
  if (plugin != r.pluginFiles.end()) return plugin->second;
  std::string mount = kMount;
  std::string root = r.diskDir;
  const std::string removable = removableMount(receiverPath);
  if (!removable.empty()) {
    // Removable disks lie beside the receiver's disk: <out>/removable/sdb1.
    mount = removable;
    root = r.outDir + "/removable/" + removable.substr(5);
  }
  if (receiverPath == mount) return root;
  if (receiverPath.compare(0, mount.size() + 1, mount + "/") != 0) return {};
  // ".." may climb back to the mount point but never above it: the disk
  // folder is all of the receiver there is.
  const std::string rest = receiverPath.substr(mount.size());
  int depth = 0;
  for (std::size_t at = 1; at <= rest.size();) {
    std::size_t end = rest.find('/', at);
    if (end == std::string::npos) end = rest.size();
    const std::string part = rest.substr(at, end - at);
    if (part == "..") {
      if (--depth < 0) return {};
    } else if (!part.empty() && part != ".") {
      depth++;
    }
    at = end + 1;
  }
  return root + rest;
}

std::uint64_t inodeOf(const std::string& hostFile) {
  struct stat s {};
  if (::lstat(hostFile.c_str(), &s) != 0) return 0;
  return inodeOfStat(s);
}

void forgetInode(const std::string& hostFile) {
  struct stat s {};
  if (::lstat(hostFile.c_str(), &s) != 0 || s.st_nlink > 1) return;
  inodes.erase(
      std::make_pair(static_cast<std::uint64_t>(s.st_dev), static_cast<std::uint64_t>(s.st_ino)));
}

void resetInodes() {
  inodes.clear();
  nextInode = 1001;
}

void setNextInode(std::uint64_t inode) {
  nextInode = inode;
}

void attachSysLib(EvlSysLib* t) {
  *t = EvlSysLib{simOpen,     simRead,      simWrite, simLseek,  simClose,  simStat,
                 simLstat,    simFstat,     simLink,  simMmap,   simMsync,  simMunmap,
                 simTruncate, simFtruncate, simMkdir, simRename, simUnlink, simSystem};
}

bool writeDiskFile(const std::string& receiverPath, const std::string& content) {
  const std::string host = hostPath(receiverPath);
  if (host.empty()) return false;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(host).parent_path(), ec);
  std::ofstream out(host, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) return false;
  out.close();
  inodeOf(host);
  return true;
}

bool readDiskFile(const std::string& receiverPath, std::string* content) {
  const std::string host = hostPath(receiverPath);
  std::ifstream in(host, std::ios::binary);
  if (host.empty() || !in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  *content = text.str();
  return true;
}

}  // namespace sim
