// The receiver's Linux system library as the plug-in reaches it. Every file,
// mapping, link and console access of the plug-in goes through this table.
// On the receiver it holds the C library's functions; a host that runs the
// plug-in elsewhere (the simulated receiver) replaces the entries after
// loading, before the plug-in's first call.
#pragma once

#include <cstdint>

#include "platform/tap_types.h"

/// What the plug-in needs of a stat call.
struct EvlStat {
  std::uint64_t inode;
  std::int64_t size;
  std::uint32_t mode;  ///< file type and permission bits as the C library has them
  std::uint32_t nlink;
  std::int64_t mtime;
};

struct EvlSysLib {
  int (*open)(const char* path, int flags, int mode);  ///< fd, or -1
  std::int64_t (*read)(int fd, void* buf, std::uint64_t size);
  std::int64_t (*write)(int fd, const void* buf, std::uint64_t size);
  std::int64_t (*lseek)(int fd, std::int64_t offset, int whence);
  int (*close)(int fd);
  int (*stat)(const char* path, EvlStat* st);   ///< 0 on success; follows links
  int (*lstat)(const char* path, EvlStat* st);  ///< 0 on success
  int (*fstat)(int fd, EvlStat* st);            ///< 0 on success
  int (*link)(const char* existing, const char* newPath);
  void* (*mmap)(void* addr, std::uint64_t length, int prot, int flags, int fd,
                std::int64_t offset);  ///< MAP_FAILED on failure
  int (*msync)(void* addr, std::uint64_t length, int flags);
  int (*munmap)(void* addr, std::uint64_t length);
  int (*truncate)(const char* path, std::int64_t length);
  int (*ftruncate)(int fd, std::int64_t length);
  int (*mkdir)(const char* path, int mode);
  int (*rename)(const char* from, const char* to);
  int (*unlink)(const char* path);
  int (*system)(const char* command);
};

extern "C" {
/// The plug-in's table; exported under this name so a host can replace entries.
extern EvlSysLib evlSysLib;
}

/// Short access for plug-in code: sys().open(...).
inline EvlSysLib& sys() {
  return evlSysLib;
}
