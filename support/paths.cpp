/*
 * Sorts paths into bare names, firmware paths (rooted at the disk) and Linux paths under
 * "/mnt/hd", and converts between these kinds. GetPathType first asks Linux whether the path
 * exists as it stands, then judges it by its form and by whether it names a directory on the disk.
 * ConvertPathType sorts its source that way and rebuilds it, using the firmware's current
 * directory for relative input. pathClimbs screens names from outside for ".." parts.
 */
#include "support/paths.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "platform/syslib.h"
#include "support/dirstack.h"
#include "support/text_copy.h"

namespace {

constexpr std::size_t kMountLen = sizeof kMountPoint - 1;

bool startsWith(const char* s, const char* prefix) {
  return std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

bool endsWithSlash(const char* s) {
  const std::size_t n = std::strlen(s);
  return n > 0 && s[n - 1] == '/';
}

void slashTerminate(char* dst) {
  if (!endsWithSlash(dst)) appendText(dst, kPathSize, "/");
}

// The firmware's current directory with a trailing "/".
void currentDir(char* dst) {
  dst[0] = '\0';
  HDD_TAP_GetCurrentDir(dst);
  slashTerminate(dst);
}

// Cuts `s` after its last "/" (keeping the slash); returns the text after it.
const char* cutAtLastSlash(char* s) {
  char* slash = std::strrchr(s, '/');
  if (slash == nullptr) {
    s[0] = '\0';
    return "";
  }
  slash[1] = '\0';
  return slash + 1;
}

}  // namespace

int GetPathType(const char* path) {
  if (path == nullptr || path[0] == '\0') return PATH_NAME;
  // Any path starting with '.' counts as a firmware directory, whether ".", ".." or a name like
  // ".x".
  if (path[0] == '.' || std::strcmp(path, "/") == 0) return PATH_FW_DIR;
  EvlStat st{};
  // A path Linux sees as it stands is judged by what it is, so an existing "/mnt/hd/DataFiles" is
  // a Linux directory with or without a trailing slash.
  if (sys().lstat(path, &st) == 0) return S_ISDIR(st.mode) ? PATH_LINUX_DIR : PATH_LINUX_FILE;

  // Bits: 1 has a slash, 2 ends in one, 4 starts with "/mnt"; "/DataFiles/" gives 3, a missing
  // "/mnt/hd/Film.rec" gives 5, "Film.rec" gives 0.
  int flags = 0;
  if (std::strchr(path, '/') != nullptr) flags |= 1;
  if (endsWithSlash(path)) flags |= 2;
  if (startsWith(path, "/mnt")) flags |= 4;
  char probe[kPathSize];
  std::snprintf(probe, sizeof probe, "%s", kMountPoint);
  if (path[0] != '/') {
    char dir[kPathSize];
    currentDir(dir);
    appendText(probe, kPathSize, dir);
  }
  appendText(probe, kPathSize, path);
  // A directory on the disk counts as one even without a trailing slash: "DataFiles", when the
  // current directory holds that folder, becomes 3, a firmware directory.
  if (sys().lstat(probe, &st) == 0 && S_ISDIR(st.mode)) flags = (flags & 4) ? 7 : 3;
  switch (flags) {
    case 1: return PATH_FW_FILE;
    case 3: return PATH_FW_DIR;
    case 5: return PATH_LINUX_FILE;
    case 7: return PATH_LINUX_DIR;
    default: return PATH_NAME;
  }
}

// Above the complexity threshold on purpose: the path kinds and their conversions are read
// best side by side in one function rather than spread over helpers that share every local.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
void ConvertPathType(const char* source, char* destination, int wanted) {
  if (source == nullptr || destination == nullptr) return;
  const int type = GetPathType(source);
  char src[kPathSize];
  std::snprintf(src, sizeof src, "%s", source);
  char* dst = destination;
  dst[0] = '\0';
  if (type == wanted) {
    std::snprintf(dst, kPathSize, "%s", src);
    if (type == PATH_FW_DIR || type == PATH_LINUX_DIR) slashTerminate(dst);
    return;
  }
  char dir[kPathSize];
  currentDir(dir);
  // On the disk: "/mnt/hd" itself or below it, not a neighbour like "/mnt/hdd".
  const bool mounted =
      startsWith(src, kMountPoint) && (src[kMountLen] == '/' || src[kMountLen] == '\0');
  // "/mnt/hd" + the source, or + D + source when it is relative.
  auto mountedPath = [&](char* out) {
    std::snprintf(out, kPathSize, "%s", kMountPoint);
    if (src[0] != '/') appendText(out, kPathSize, dir);
    appendText(out, kPathSize, src);
  };
  switch (type) {
    case PATH_NAME:
      // A bare name is joined to the current directory D: with D "/DataFiles/", "Film.rec" becomes
      // "/mnt/hd/DataFiles/Film.rec" as a Linux file and "/DataFiles/" as a firmware directory.
      if (wanted == PATH_LINUX_DIR || wanted == PATH_LINUX_FILE)
        appendText(dst, kPathSize, kMountPoint);
      if (wanted != PATH_NAME) appendText(dst, kPathSize, dir);
      if (wanted == PATH_FW_FILE || wanted == PATH_LINUX_FILE) appendText(dst, kPathSize, src);
      break;
    case PATH_FW_DIR:
      // A firmware directory converts only to a Linux directory; every other wanted kind leaves
      // the empty text.
      if (wanted == PATH_LINUX_DIR) {
        mountedPath(dst);
        slashTerminate(dst);
      }
      break;
    case PATH_LINUX_DIR:
      // Only a path on the disk has a firmware form: "/mnt/hd" alone becomes "/", while
      // "/media/x/" gives the empty text.
      if (wanted == PATH_FW_DIR && mounted) {
        std::snprintf(dst, kPathSize, "%s", src + kMountLen);
        slashTerminate(dst);
      }
      break;
    case PATH_FW_FILE:
      if (wanted == PATH_NAME) {
        const char* slash = std::strrchr(src, '/');
        std::snprintf(dst, kPathSize, "%s", slash != nullptr ? slash + 1 : src);
      } else if (wanted == PATH_FW_DIR) {
        cutAtLastSlash(src);
        std::snprintf(dst, kPathSize, "%s", src);
        slashTerminate(dst);
      } else if (wanted == PATH_LINUX_DIR) {
        // Built in full first and then cut after its last slash, so a relative file gets D in
        // front of its folder.
        mountedPath(dst);
        cutAtLastSlash(dst);
        slashTerminate(dst);
      } else if (wanted == PATH_LINUX_FILE) {
        mountedPath(dst);
      }
      break;
    case PATH_LINUX_FILE:
      if (wanted == PATH_NAME) {
        const char* slash = std::strrchr(src, '/');
        std::snprintf(dst, kPathSize, "%s", slash != nullptr ? slash + 1 : src);
      } else if (wanted == PATH_FW_DIR) {
        if (mounted) {
          std::snprintf(dst, kPathSize, "%s", src + kMountLen);
          cutAtLastSlash(dst);
          slashTerminate(dst);
        }
      } else if (wanted == PATH_LINUX_DIR) {
        cutAtLastSlash(src);
        std::snprintf(dst, kPathSize, "%s", src);
        slashTerminate(dst);
      } else if (wanted == PATH_FW_FILE) {
        if (mounted) std::snprintf(dst, kPathSize, "%s", src + kMountLen);
      }
      break;
    default: break;
  }
}

// Walks the parts between slashes; only a part that is exactly ".." counts, so "a/../b" and "a/.."
// climb while "..b" and "a/b.." do not.
bool pathClimbs(const char* path) {
  if (path == nullptr) return false;
  for (const char* part = path;; part++) {
    const char* end = std::strchr(part, '/');
    const std::size_t length =
        end == nullptr ? std::strlen(part) : static_cast<std::size_t>(end - part);
    if (length == 2 && part[0] == '.' && part[1] == '.') return true;
    if (end == nullptr) return false;
    part = end;
  }
}
