/*
 * Fills the exported evlSysLib table with thin wrappers over the C library's file, mapping, link,
 * directory and command calls. The three stat wrappers go through statPath, lstatPath or statFd,
 * chosen per target, and reduce the result to an EvlStat with fillStat. 64-bit offsets and lengths
 * are cast to the platform's off_t on the way in. The wrappers keep no state, so a host may
 * overwrite any table entry independently.
 */
#include "platform/syslib.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

#if defined(__mips__) && defined(__GLIBC__)
// The receiver's C library has no exported stat64, lstat64 or fstat64 (they
// became functions of their own only in version 2.33); its headers turned those
// calls into the __xstat64 family, which every version since 2.2 exports and
// which fills the same struct stat64. Calling the family directly keeps the
// plug-in loadable there.
extern "C" {
// Declared with C linkage so these names bind to the library's unmangled exports.
int __xstat64(int version, const char* path, struct stat64* buf);
int __lxstat64(int version, const char* path, struct stat64* buf);
int __fxstat64(int version, int fd, struct stat64* buf);
}
using StatBuf = struct stat64;
constexpr int kStatVersion = 3;  // the layout version the headers passed on MIPS
int statPath(const char* path, StatBuf* s) {
  return __xstat64(kStatVersion, path, s);
}
int lstatPath(const char* path, StatBuf* s) {
  return __lxstat64(kStatVersion, path, s);
}
int statFd(int fd, StatBuf* s) {
  return __fxstat64(kStatVersion, fd, s);
}
#else
using StatBuf = struct stat;
int statPath(const char* path, StatBuf* s) {
  return ::stat(path, s);
}
int lstatPath(const char* path, StatBuf* s) {
  return ::lstat(path, s);
}
int statFd(int fd, StatBuf* s) {
  return ::fstat(fd, s);
}
#endif

// Copies only the fields EvlStat carries; st_nlink is narrowed to 32 bits because nlink_t can be
// wider, for example on 64-bit hosts.
void fillStat(const StatBuf& s, EvlStat* st) {
  st->inode = s.st_ino;
  st->size = s.st_size;
  st->mode = s.st_mode;
  st->nlink = static_cast<std::uint32_t>(s.st_nlink);
  st->mtime = s.st_mtime;
}

int libcOpen(const char* path, int flags, int mode) {
  return ::open(path, flags, mode);
}
std::int64_t libcRead(int fd, void* buf, std::uint64_t size) {
  return ::read(fd, buf, size);
}
std::int64_t libcWrite(int fd, const void* buf, std::uint64_t size) {
  return ::write(fd, buf, size);
}
std::int64_t libcLseek(int fd, std::int64_t offset, int whence) {
  return ::lseek(fd, static_cast<off_t>(offset), whence);
}
int libcClose(int fd) {
  return ::close(fd);
}
int libcStat(const char* path, EvlStat* st) {
  // On failure -1 is returned and st is left untouched, so callers must check the result before
  // reading st.
  StatBuf s{};
  if (statPath(path, &s) != 0) return -1;
  fillStat(s, st);
  return 0;
}
// Unlike libcStat, this reports a symbolic link itself rather than its target.
int libcLstat(const char* path, EvlStat* st) {
  StatBuf s{};
  if (lstatPath(path, &s) != 0) return -1;
  fillStat(s, st);
  return 0;
}
int libcFstat(int fd, EvlStat* st) {
  StatBuf s{};
  if (statFd(fd, &s) != 0) return -1;
  fillStat(s, st);
  return 0;
}
int libcLink(const char* a, const char* b) {
  return ::link(a, b);
}
void* libcMmap(void* addr, std::uint64_t length, int prot, int flags, int fd, std::int64_t offset) {
  return ::mmap(addr, length, prot, flags, fd, static_cast<off_t>(offset));
}
int libcMsync(void* addr, std::uint64_t length, int flags) {
  return ::msync(addr, length, flags);
}
int libcMunmap(void* addr, std::uint64_t length) {
  return ::munmap(addr, length);
}
int libcTruncate(const char* path, std::int64_t length) {
  return ::truncate(path, static_cast<off_t>(length));
}
int libcFtruncate(int fd, std::int64_t length) {
  return ::ftruncate(fd, static_cast<off_t>(length));
}
int libcMkdir(const char* path, int mode) {
  return ::mkdir(path, static_cast<mode_t>(mode));
}
int libcRename(const char* a, const char* b) {
  return ::rename(a, b);
}
int libcUnlink(const char* path) {
  return ::unlink(path);
}
// Returns the C library's raw result, a wait status for the command, unchanged.
int libcSystem(const char* command) {
  return ::system(command);
}

}  // namespace

extern "C" {
// Initialisers are positional, so their order must follow EvlSysLib's members. Entries with the
// same signature, such as stat and lstat or link and rename, would still compile if swapped.
// Default visibility keeps the unmangled name exported even when other symbols are hidden.
__attribute__((visibility("default"))) EvlSysLib evlSysLib = {
    libcOpen,     libcRead,      libcWrite, libcLseek,  libcClose,  libcStat,
    libcLstat,    libcFstat,     libcLink,  libcMmap,   libcMsync,  libcMunmap,
    libcTruncate, libcFtruncate, libcMkdir, libcRename, libcUnlink, libcSystem,
};
}  // extern "C"
