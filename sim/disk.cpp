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
#include "sim/faults.h"
#include "sim/receiver.h"

namespace sim {
namespace {

constexpr char kMount[] = "/mnt/hd";
constexpr char kConsole[] = "/dev/pts/0";

std::map<std::pair<std::uint64_t, std::uint64_t>, std::uint64_t> inodes;
std::uint64_t nextInode = 1001;

// The inode log: every number handed out or forgotten, one line each, written
// at once, so that a run cut off by a power cut can be resumed on its disk
// with the same numbers ("+ DEV INO NUMBER", "- DEV INO", "n NUMBER").
int inodeLog = -1;

void logInodeLine(const std::string& line) {
  if (inodeLog >= 0) (void)!::write(inodeLog, line.data(), line.size());
}

std::uint64_t inodeOfStat(const struct stat& s) {
  auto key =
      std::make_pair(static_cast<std::uint64_t>(s.st_dev), static_cast<std::uint64_t>(s.st_ino));
  auto it = inodes.find(key);
  if (it != inodes.end()) return it->second;
  inodes[key] = nextInode;
  logInodeLine("+ " + std::to_string(key.first) + " " + std::to_string(key.second) + " " +
               std::to_string(nextInode) + "\n");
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

// Counts a call of `call` and tells whether an armed fault makes it fail
// (errno set); a power cut there ends the process.
bool fails(SysCall call, const std::string& target) {
  Fault fault;
  if (!sysCallFails(call, target, &fault)) return false;
  if (fault.powerCut) powerCut(call, target);
  errno = fault.error;
  return true;
}

int simOpen(const char* path, int flags, int mode) {
  std::string host;
  if (!mapPath(path, &host)) return -1;
  if (fails(SysCall::Open, host)) return -1;
  // The console terminal keeps everything written to it, in order.
  int fd;
  if (host == receiver().consolePath) {
    fd = ::open(host.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0666);
  } else {
    fd = ::open(host.c_str(), flags, mode);
    if (fd >= 0 && (flags & O_CREAT)) inodeOf(host);
  }
  noteFileOpened(fd, host);
  return fd;
}
std::int64_t simRead(int fd, void* buf, std::uint64_t size) {
  return ::read(fd, buf, size);
}
std::int64_t simWrite(int fd, const void* buf, std::uint64_t size) {
  const std::string target = openFilePath(fd);
  Fault fault;
  if (sysCallFails(SysCall::Write, target, &fault)) {
    if (fault.powerCut) {
      // The power goes in the middle of the write: a share of it is on the disk.
      const auto part = static_cast<std::uint64_t>(static_cast<double>(size) * fault.cutFraction);
      if (part > 0) (void)!::write(fd, buf, part);
      powerCut(SysCall::Write, target);
    }
    if (fault.shortWrite) return ::write(fd, buf, size / 2);
    errno = fault.error;
    return -1;
  }
  return ::write(fd, buf, size);
}
std::int64_t simLseek(int fd, std::int64_t offset, int whence) {
  return ::lseek(fd, static_cast<off_t>(offset), whence);
}
int simClose(int fd) {
  noteFileClosed(fd);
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
  if (fails(SysCall::Link, b)) return -1;
  return ::link(a.c_str(), b.c_str());
}
void* simMmap(void* addr, std::uint64_t length, int prot, int flags, int fd, std::int64_t offset) {
  if (fails(SysCall::Mmap, openFilePath(fd))) return MAP_FAILED;
  return ::mmap(addr, length, prot, flags, fd, static_cast<off_t>(offset));
}
int simMsync(void* addr, std::uint64_t length, int flags) {
  if (fails(SysCall::Msync, "")) return -1;
  return ::msync(addr, length, flags);
}
int simMunmap(void* addr, std::uint64_t length) {
  return ::munmap(addr, length);
}
int simTruncate(const char* path, std::int64_t length) {
  std::string host;
  if (!mapPath(path, &host)) return -1;
  if (fails(SysCall::Truncate, host)) return -1;
  return ::truncate(host.c_str(), static_cast<off_t>(length));
}
int simFtruncate(int fd, std::int64_t length) {
  if (fails(SysCall::Truncate, openFilePath(fd))) return -1;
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
  if (fails(SysCall::Rename, b)) return -1;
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
  // A C string ends at its first NUL: such a path would name a shorter one.
  if (receiverPath.find('\0') != std::string::npos) return {};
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
  if (inodes.erase(std::make_pair(static_cast<std::uint64_t>(s.st_dev),
                                  static_cast<std::uint64_t>(s.st_ino))) > 0)
    logInodeLine("- " + std::to_string(s.st_dev) + " " + std::to_string(s.st_ino) + "\n");
}

void resetInodes() {
  inodes.clear();
  nextInode = 1001;
  if (inodeLog >= 0) ::close(inodeLog);
  inodeLog = -1;
}

void setNextInode(std::uint64_t inode) {
  nextInode = inode;
  logInodeLine("n " + std::to_string(inode) + "\n");
}

bool startInodeLog(const std::string& logFile, bool resume) {
  if (inodeLog >= 0) ::close(inodeLog);
  inodeLog = -1;
  if (resume) {
    std::ifstream in(logFile);
    std::string kind;
    while (in >> kind) {
      std::uint64_t dev = 0, ino = 0, number = 0;
      if (kind == "+" && in >> dev >> ino >> number) {
        inodes[std::make_pair(dev, ino)] = number;
        nextInode = number + 1;
      } else if (kind == "-" && in >> dev >> ino) {
        inodes.erase(std::make_pair(dev, ino));
      } else if (kind == "n" && in >> number) {
        nextInode = number;
      } else {
        break;  // a line cut off by the power cut ends the log
      }
    }
  }
  inodeLog = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | (resume ? 0 : O_TRUNC), 0644);
  return inodeLog >= 0;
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
