// External logo updates: files moved in from removable disks, and logo packs
// ("LogoPack.tar") unpacked into the logo folder by our own tar reader.
#pragma once

#include <cstddef>

constexpr char kLogoPackName[] = "LogoPack.tar";

/// Moves `from` to `to` (Linux paths): a rename, or across file systems a
/// copy beside the target renamed over it, then the source deleted. 1 when
/// moved; on failure the source is kept and a half copy removed.
int logoMoveFile(const char* from, const char* to);

/// Moves "LogoPack.tar", "Logos.lil" and "lil.add" from the top folder of the
/// removable disks "/mnt/sdb" to "/mnt/sde" (each also with partition "1")
/// into the logo folder.
void logoMoveExternalUpdates();

/// The place of the archive member `name` inside the logo folder, relative to
/// it, in `destination` (`size` bytes): leading "./" and empty parts dropped.
/// 0 for a name that would land outside (absolute, any ".." part), an empty
/// name, or one that does not fit.
int logoPackMemberPath(const char* name, char* destination, std::size_t size);

/// Unpacks the tar archive `packPath` (Linux path) into `folder` (Linux path):
/// regular files and folders; members of other types and members whose place
/// lies outside the folder are refused with a log line. 1 when the archive
/// was read to its end and every accepted member written.
int logoPackUnpack(const char* packPath, const char* folder);
