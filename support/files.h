// What the disk knows about a file: existence, size and inode, and the path
// behind a firmware file handle. Paths may be given in any of the five forms
// of support/paths.h. Including this header gives the whole file toolkit:
// recordings and recorder slots (recfiles.h) and file names (filenames.h).
#pragma once

#include <cstdint>

#include "platform/tap_records.h"
#include "support/filenames.h"
#include "support/recfiles.h"

/// 1 and the inode and size of `path` (each out may be null) when lstat
/// succeeds; 0 for an empty or unconvertible path or a missing file.
int HDD_GetFileSizeAndInode(const char* path, std::uint64_t* inode, std::uint64_t* size);

/// The inode of `path`; 0 when it cannot be examined.
std::uint64_t HDD_GetInodeByFileName(const char* path);

/// 1 and the absolute Linux path of the open firmware file `handle` in
/// `destination` (kPathSize bytes, cut to it); 0 and the empty text when the
/// handle or its path is missing. Reads the firmware's handle, never changes it.
int HDD_GetAbsolutePathByTypeFile(const TYPE_File* handle, char* destination);

/// 1 when `path` names an existing file or folder, else 0.
int HDD_Exist(const char* path);

/// 1 when the Linux path `linuxPath` names a file or folder on the disk (stat).
int LinuxPathExists(const char* linuxPath);

/// 1 when the file at the Linux path `linuxPath` opens for reading (it is
/// opened and closed again: one open of the system library, where
/// LinuxPathExists makes a stat).
int LinuxFileOpens(const char* linuxPath);
