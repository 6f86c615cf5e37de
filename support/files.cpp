/*
 * Answers questions about files on disk by turning a path of any form into a Linux path and asking
 * the system library: lstat for inode and size, stat for existence, and an open for readability.
 * HDD_GetInodeByFileName builds on HDD_GetFileSizeAndInode, HDD_Exist on LinuxPathExists, and the
 * handle's path is read from the firmware's inner structure.
 */
#include "support/files.h"

#include <fcntl.h>

#include <cstdio>

#include "platform/syslib.h"
#include "support/paths.h"

int HDD_GetFileSizeAndInode(const char* path, std::uint64_t* inode, std::uint64_t* size) {
  if (path == nullptr || path[0] == '\0') return 0;
  char linuxPath[kPathSize];
  ConvertPathType(path, linuxPath, PATH_LINUX_FILE);
  EvlStat st{};
  // lstat reports a symbolic link itself, not its target. An empty converted path counts as
  // failure.
  if (linuxPath[0] == '\0' || sys().lstat(linuxPath, &st) != 0) return 0;
  if (inode != nullptr) *inode = st.inode;
  if (size != nullptr) *size = static_cast<std::uint64_t>(st.size);
  return 1;
}

std::uint64_t HDD_GetInodeByFileName(const char* path) {
  std::uint64_t inode = 0;
  // 0 doubles as the failure value, so an inode of 0 cannot be told apart from a missing file.
  return HDD_GetFileSizeAndInode(path, &inode, nullptr) ? inode : 0;
}

int HDD_GetAbsolutePathByTypeFile(const TYPE_File* handle, char* destination) {
  if (destination == nullptr) return 0;
  // Emptied first so that every failure below leaves the empty text.
  destination[0] = '\0';
  if (handle == nullptr || handle->inner == 0) return 0;
  const auto* inner = wordToPtr<const TYPE_FileInner>(handle->inner);
  if (inner->absolutePath == 0) return 0;
  std::snprintf(destination, kPathSize, "%s", wordToPtr<const char>(inner->absolutePath));
  return 1;
}

int HDD_Exist(const char* path) {
  if (path == nullptr || path[0] == '\0') return 0;
  char linuxPath[kPathSize];
  ConvertPathType(path, linuxPath, PATH_LINUX_FILE);
  // When the file form comes out empty, the folder form is tried, so folders count as existing
  // too.
  if (linuxPath[0] == '\0') ConvertPathType(path, linuxPath, PATH_LINUX_DIR);
  return LinuxPathExists(linuxPath);
}

int LinuxFileOpens(const char* linuxPath) {
  const int fd = linuxPath != nullptr ? sys().open(linuxPath, O_RDONLY, 0) : -1;
  if (fd < 0) return 0;
  sys().close(fd);
  return 1;
}

int LinuxPathExists(const char* linuxPath) {
  EvlStat st{};
  // Unlike lstat above, stat follows links, so a link to a missing target counts as absent.
  return linuxPath != nullptr && linuxPath[0] != '\0' && sys().stat(linuxPath, &st) == 0 ? 1 : 0;
}
