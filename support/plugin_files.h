// The plug-in's folders, and the names of the files it keeps per recording
// in its folder: the hard link "%010d.INF", the records "%010d.EVLG" and the
// archive flag "%010d.ARCH", each named by the inode of the recording's ".inf".
// Every caller names them here, so that writer, loader, housekeeping, the log
// and the simulator's checks agree. The naming functions are inline, so that
// the simulator uses them without linking the plug-in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

/// The plug-in folder as the firmware names it and as Linux does.
constexpr char kPluginFolder[] = "/ProgramFiles/Settings/Evlogue";
constexpr char kPluginFolderLinux[] = "/mnt/hd/ProgramFiles/Settings/Evlogue";
/// The folder of the plug-in's log, "Evlogue.log".
constexpr char kPluginLogFolder[] = "/ProgramFiles/Settings/Evlogue/Logs";

/// Room for a file name: at most eleven characters of the number, the
/// extension and the NUL.
constexpr std::size_t kPluginFileNameSize = 24;
/// Room for a file's Linux path in the plug-in folder.
constexpr std::size_t kPluginFilePathSize = sizeof kPluginFolderLinux + kPluginFileNameSize;

/// The receiver's `int` view of an inode number: its low 32 bits, signed.
inline int receiverInode(std::uint64_t inode) {
  const auto low = static_cast<std::uint32_t>(inode);
  return low <= 0x7FFFFFFFu ? static_cast<int>(low)
                            : static_cast<int>(static_cast<std::int64_t>(low) - 0x100000000LL);
}

/// The file name of `inode` with `extension` (".INF", ".EVLG", ".ARCH") into
/// `destination` (`size` bytes, cut to fit). The receiver's inode numbers are
/// 32 bits and are printed as a signed 32-bit number with ten digits, so an
/// inode of 2^31 and above gives a minus sign ("-000000001" for 2^32 - 1);
/// only the low 32 bits of `inode` count, on every build.
inline void pluginFileName(char* destination, std::size_t size, std::uint64_t inode,
                           const char* extension) {
  std::snprintf(destination, size, "%010d%s", receiverInode(inode), extension);
}

/// As pluginFileName, with the plug-in folder's Linux path in front.
inline void pluginFilePath(char* destination, std::size_t size, std::uint64_t inode,
                           const char* extension) {
  std::snprintf(destination, size, "%s/%010d%s", kPluginFolderLinux, receiverInode(inode),
                extension);
}

/// The inode that `name` (a file name, "%010d" of it and `extension`) was made
/// from, as the low 32 bits; false when `name` is not exactly such a name.
bool pluginFileInode(const char* name, const char* extension, std::uint32_t* inode);
