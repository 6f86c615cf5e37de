// External logo updates: files moved in from removable disks, and logo packs
// ("LogoPack.tar") unpacked into the logo folder by our own tar reader.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/tap_types.h"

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

/// What a member header of a tar archive says, as the unpacker reads it.
struct LogoPackHeader {
  char name[256];      ///< the ustar prefix, "/" and the name, NUL-terminated (cut to fit)
  std::uint64_t size;  ///< bytes of data behind the header
  char type;           ///< '0', '\0' or '7': a file; '5': a folder; anything else is refused
};

/// What a 512-byte header block is.
enum LogoPackBlock : int {
  kLogoPackDamaged = -1,  ///< a wrong checksum or size field
  kLogoPackEnd = 0,       ///< all zero: the archive's end
  kLogoPackMember = 1,    ///< a member's header, read into the LogoPackHeader
};

/// Reads the header block `block` (512 bytes) into `*header`; a LogoPackBlock.
int logoPackReadHeader(const byte* block, LogoPackHeader* header);
