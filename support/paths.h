// Firmware paths (relative to the disk's mount point "/mnt/hd") and Linux
// paths, and the conversions between them.
#pragma once

#include <cstddef>

enum PathType : int {
  PATH_NAME = 0,        ///< Film.rec, relative to the firmware's current directory
  PATH_FW_DIR = 1,      ///< /DataFiles/
  PATH_LINUX_DIR = 2,   ///< /mnt/hd/DataFiles/
  PATH_FW_FILE = 3,     ///< /DataFiles/Film.rec
  PATH_LINUX_FILE = 4,  ///< /mnt/hd/DataFiles/Film.rec
};

/// Size of every path buffer the conversions write into.
constexpr std::size_t kPathSize = 512;
/// The disk's mount point.
constexpr const char kMountPoint[] = "/mnt/hd";

/// The type of `path`, judged by its form and by what exists on the disk.
int GetPathType(const char* path);

/// Writes `source` converted to `wanted` into `destination` (kPathSize bytes);
/// the empty string when the combination cannot be converted. Results longer
/// than the buffer are cut.
void ConvertPathType(const char* source, char* destination, int wanted);

/// Whether `path` has a ".." part (between slashes, or at its start or end),
/// which would lead out of the folder it names. Names that come from outside
/// (another plug-in, the web front end) are refused when it has.
bool pathClimbs(const char* path);
