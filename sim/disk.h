// The simulated disk: the folder behind the mount point "/mnt/hd", inode
// numbers handed out in creation order, and the system-library seam that
// the plug-in's file calls go through.
#pragma once

#include <cstdint>
#include <string>

struct EvlSysLib;

namespace sim {

/// Host path for a Linux path of the receiver ("/mnt/hd/..." or a console
/// terminal); empty when the receiver has no such place or the path holds a
/// NUL (which would end it early as a C string).
std::string hostPath(const std::string& receiverPath);

/// The receiver's inode number of an existing host file (hard links share
/// one); 0 when it does not exist.
std::uint64_t inodeOf(const std::string& hostFile);

/// Forgets the inode number of a host file that is about to lose its last name.
void forgetInode(const std::string& hostFile);

/// Forgets every inode number (a fresh disk).
void resetInodes();

/// The number the next file new to the disk gets (tests of large inodes).
void setNextInode(std::uint64_t inode);

/// Keeps every inode number handed out in `logFile` from now on; with `resume`
/// the numbers of an earlier run on the same disk are read back from it first.
bool startInodeLog(const std::string& logFile, bool resume);

/// Points every entry of the plug-in's system-library table at the simulated disk.
void attachSysLib(EvlSysLib* table);

/// Writes a whole file on the simulated disk (parent folders made); false on failure.
bool writeDiskFile(const std::string& receiverPath, const std::string& content);
/// Reads a whole file; false when missing.
bool readDiskFile(const std::string& receiverPath, std::string* content);

}  // namespace sim
