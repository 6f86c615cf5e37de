/*
 * Brings logo updates into the logo folder and unpacks tar archives there. logoMoveExternalUpdates
 * probes removable disks for the update files and moves each one through logoMoveFile, which falls
 * back to copyFile across file systems. logoPackUnpack reads the archive one 512-byte block at a
 * time. For each member, logoPackReadHeader checks the header, logoPackMemberPath keeps the path
 * below the folder, makeFolders creates its folders, and extractData writes or skips its data
 * blocks, so the next header starts on a block boundary. Files are written as ".part" and renamed
 * into place only when complete.
 */
#include "logos/logo_pack.h"

#include <errno.h>
#include <fcntl.h>

#include <cstdio>
#include <cstring>

#include "core/logging.h"
#include "logos/logo_manager.h"
#include "platform/syslib.h"
#include "platform/tap_api.h"

namespace {

constexpr dword kCopyChunk = 32768;
constexpr std::size_t kBlock = 512;
constexpr std::size_t kLinuxPathSize = 512;
constexpr const char* kUpdateNames[] = {kLogoPackName, "Logos.lil", "lil.add"};
constexpr const char* kPartitions[] = {"", "1"};

// Copies `from` into `to` through a part file renamed over it at the end.
int copyFile(const char* from, const char* to) {
  char part[kLinuxPathSize];
  // A path that does not fit together with ".part" is refused rather than cut.
  if (std::snprintf(part, sizeof part, "%s.part", to) >= static_cast<int>(sizeof part)) return 0;
  byte* buffer = static_cast<byte*>(TAP_MemAlloc(kCopyChunk));
  if (buffer == nullptr) return 0;
  const int in = sys().open(from, O_RDONLY, 0);
  const int out = in >= 0 ? sys().open(part, O_WRONLY | O_CREAT | O_TRUNC, 0666) : -1;
  bool ok = in >= 0 && out >= 0;
  while (ok) {
    const std::int64_t got = sys().read(in, buffer, kCopyChunk);
    if (got == 0) break;
    ok = got > 0 && sys().write(out, buffer, static_cast<std::uint64_t>(got)) == got;
  }
  // A failing close of the copy can mean lost data, so it fails the copy too; the target is
  // replaced only by a complete part file.
  if (out >= 0 && sys().close(out) != 0) ok = false;
  if (in >= 0) sys().close(in);
  TAP_MemFree(buffer);
  if (ok) ok = sys().rename(part, to) == 0;
  if (!ok && out >= 0) sys().unlink(part);
  return ok ? 1 : 0;
}

std::uint64_t octal(const char* field, std::size_t size, bool* ok) {
  std::uint64_t value = 0;
  std::size_t i = 0;
  while (i < size && field[i] == ' ') i++;
  std::size_t digits = 0;
  for (; i < size && field[i] >= '0' && field[i] <= '7'; i++, digits++) {
    // If any of the top three bits is set, the next digit would shift it out, so the value counts
    // as out of range.
    if (value >> 60) *ok = false;
    value = value << 3 | static_cast<std::uint64_t>(field[i] - '0');
  }
  if (digits == 0) *ok = false;
  // Accepts leading spaces, then at least one octal digit, then only spaces or NULs; e.g.
  // "00000001750 " gives 1000.
  for (; i < size; i++)
    if (field[i] != ' ' && field[i] != '\0') *ok = false;
  return value;
}

bool headerChecksumFine(const byte* header) {
  bool ok = true;
  const std::uint64_t stored = octal(reinterpret_cast<const char*>(header) + 148, 8, &ok);
  std::uint64_t sum = 0;
  // Follows the tar rule: every header byte is summed, with the eight checksum bytes counted as
  // spaces.
  for (std::size_t i = 0; i < kBlock; i++) sum += (i >= 148 && i < 156) ? ' ' : header[i];
  return ok && stored == sum;
}

bool readBlock(int fd, byte* block) {
  std::size_t done = 0;
  while (done < kBlock) {
    const std::int64_t got = sys().read(fd, block + done, kBlock - done);
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

// Makes every folder of `relative` (a member path) below `folder`; with
// `last` also the last part.
bool makeFolders(const char* folder, const char* relative, bool last) {
  char path[kLinuxPathSize];
  const int base = std::snprintf(path, sizeof path, "%s/", folder);
  if (base <= 0 || static_cast<std::size_t>(base) >= sizeof path) return false;
  std::size_t at = static_cast<std::size_t>(base);
  for (const char* p = relative;; p++) {
    // Each '/' ends a folder to create. E.g. "/x" with "a/b/c.qtl" makes "/x/a" and "/x/a/b", and
    // with `last` also "/x/a/b/c.qtl". Entries that already exist are not made again.
    if (*p == '/' || (*p == '\0' && last)) {
      path[at] = '\0';
      EvlStat st{};
      if (sys().stat(path, &st) != 0 && sys().mkdir(path, 0777) != 0) return false;
    }
    if (*p == '\0') break;
    if (at + 1 >= sizeof path) return false;
    path[at++] = *p;
  }
  return true;
}

// Writes `size` bytes of the archive into a part file and renames it over
// `target`; the data is skipped when `target` is null. false when the archive
// ends early or the file cannot be written.
bool extractData(int fd, std::uint64_t size, const char* target, byte* block) {
  char part[kLinuxPathSize];
  int out = -1;
  bool written = true;
  if (target != nullptr) {
    written = std::snprintf(part, sizeof part, "%s.part", target) < static_cast<int>(sizeof part);
    if (written) out = sys().open(part, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    written = out >= 0;
  }
  // The data fills whole blocks, and all of them are read even when nothing is written. E.g. a
  // size of 1000 takes two blocks and writes 512 and then 488 bytes.
  for (std::uint64_t left = size; left > 0;) {
    if (!readBlock(fd, block)) {
      written = false;
      break;
    }
    const std::uint64_t take = left < kBlock ? left : kBlock;
    if (out >= 0 && written)
      written = sys().write(out, block, take) == static_cast<std::int64_t>(take);
    left -= take;
    if (left == 0) break;
  }
  if (out >= 0) {
    if (sys().close(out) != 0) written = false;
    if (written) written = sys().rename(part, target) == 0;
    // A part file that is not complete is removed, and any earlier target is left as it was.
    if (!written) sys().unlink(part);
  }
  return written;
}

}  // namespace

int logoMoveFile(const char* from, const char* to) {
  if (sys().rename(from, to) == 0) return 1;
  // Only a move across file systems (EXDEV) is retried as a copy; the source is unlinked only
  // after the copy has been renamed into place.
  if (errno != EXDEV) return 0;
  if (!copyFile(from, to)) return 0;
  sys().unlink(from);
  return 1;
}

void logoMoveExternalUpdates() {
  for (const char* name : kUpdateNames) {
    // Tries "/mnt/sdb" to "/mnt/sde" and their first partitions, e.g. "/mnt/sdc1/Logos.lil". When
    // several disks hold the same file, each move replaces the previous one, so the last one found
    // stays.
    for (char disk = 'b'; disk <= 'e'; disk++) {
      for (const char* partition : kPartitions) {
        char from[kLinuxPathSize];
        char to[kLinuxPathSize];
        std::snprintf(from, sizeof from, "/mnt/sd%c%s/%s", disk, partition, name);
        EvlStat st{};
        if (sys().stat(from, &st) != 0) continue;
        logoLinuxPath(to, sizeof to, name);
        if (logoMoveFile(from, to))
          LogEntryQZLibPrintf(0, "LogoManager: '%s' moved into the logo folder.", from);
        else
          LogEntryQZLibPrintf(0, "LogoManager: '%s' cannot be moved into the logo folder.", from);
      }
    }
  }
}

int logoPackMemberPath(const char* name, char* destination, std::size_t size) {
  if (name == nullptr || name[0] == '/' || size == 0) return 0;
  std::size_t out = 0;
  const char* p = name;
  while (*p != '\0') {
    const char* end = p;
    while (*end != '\0' && *end != '/') end++;
    const std::size_t length = static_cast<std::size_t>(end - p);
    // A ".." anywhere refuses the whole name, while "." and empty parts are dropped. E.g.
    // "./logos//a.qtl" gives "logos/a.qtl", and "a/../b" gives 0.
    if (length == 2 && p[0] == '.' && p[1] == '.') return 0;
    if (length > 0 && !(length == 1 && p[0] == '.')) {
      // Keeps room for the separator and the terminator; a name that does not fit is refused, not
      // cut.
      if (out + (out > 0 ? 1 : 0) + length >= size) return 0;
      if (out > 0) destination[out++] = '/';
      std::memcpy(destination + out, p, length);
      out += length;
    }
    p = *end == '/' ? end + 1 : end;
  }
  destination[out] = '\0';
  // A name such as "./", which leaves nothing after dropping parts, is refused.
  return out > 0 ? 1 : 0;
}

int logoPackReadHeader(const byte* block, LogoPackHeader* header) {
  bool empty = true;
  // An all-zero block marks the end of the archive.
  for (std::size_t i = 0; i < kBlock && empty; i++) empty = block[i] == 0;
  if (empty) return kLogoPackEnd;
  if (!headerChecksumFine(block)) return kLogoPackDamaged;
  const char* text = reinterpret_cast<const char*>(block);
  // Only ustar headers carry the 155-byte prefix at offset 345, which is joined with a '/' in
  // front of the 100-byte name.
  const bool ustar = std::memcmp(text + 257, "ustar", 5) == 0;
  const std::size_t prefixLength = ustar ? strnlen(text + 345, 155) : 0;
  const std::size_t nameLength = strnlen(text, 100);
  std::snprintf(header->name, sizeof header->name, "%.*s%s%.*s", static_cast<int>(prefixLength),
                text + 345, prefixLength > 0 ? "/" : "", static_cast<int>(nameLength), text);
  bool sizeFine = true;
  header->size = octal(text + 124, 12, &sizeFine);
  header->type = text[156];
  return sizeFine ? kLogoPackMember : kLogoPackDamaged;
}

int logoPackUnpack(const char* packPath, const char* folder) {
  const int fd = sys().open(packPath, O_RDONLY, 0);
  if (fd < 0) return 0;
  byte* block = static_cast<byte*>(TAP_MemAlloc(kBlock));
  if (block == nullptr) {
    sys().close(fd);
    return 0;
  }
  int result = 0;
  for (;;) {
    if (!readBlock(fd, block)) break;  // an archive without its end blocks
    LogoPackHeader member;
    const int kind = logoPackReadHeader(block, &member);
    if (kind == kLogoPackEnd) {
      result = 1;
      break;
    }
    if (kind == kLogoPackDamaged) {
      LogEntryQZLibPrintf(0, "LogoManager: '%s' is damaged.", packPath);
      break;
    }
    const char* name = member.name;
    const std::uint64_t size = member.size;
    const char type = member.type;
    char relative[kLinuxPathSize];
    char target[kLinuxPathSize];
    const bool inside = logoPackMemberPath(name, relative, sizeof relative) &&
                        std::snprintf(target, sizeof target, "%s/%s", folder, relative) <
                            static_cast<int>(sizeof target);
    // Types '0', NUL and '7' are written as files and '5' as folders. Links and other types are
    // refused, but their data is still skipped.
    const bool regular = type == '0' || type == '\0' || type == '7';
    const char* refusal = !inside                     ? "its place is outside the logo folder"
                          : !(regular || type == '5') ? "it is no file or folder"
                                                      : nullptr;
    if (refusal != nullptr) {
      LogEntryQZLibPrintf(0, "LogoManager: member '%s' of '%s' refused: %s.", name, packPath,
                          refusal);
    } else if (type == '5') {
      // A folder that cannot be made ends the unpacking with result 0.
      if (!makeFolders(folder, relative, true)) break;
    } else if (!makeFolders(folder, relative, false)) {
      break;
    }
    // Folders carry no data; every other member's data is written or skipped.
    const bool write = refusal == nullptr && type != '5';
    if (type != '5' && !extractData(fd, size, write ? target : nullptr, block)) {
      LogEntryQZLibPrintf(0, "LogoManager: member '%s' of '%s' cannot be written.", name, packPath);
      break;
    }
  }
  TAP_MemFree(block);
  sys().close(fd);
  return result;
}
