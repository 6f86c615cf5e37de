#include "support/filenames.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/syslib.h"
#include "support/charset.h"
#include "support/files.h"
#include "support/paths.h"
#include "support/recfiles.h"

namespace {

// Code page assumed for names that carry no character-table selector.
constexpr byte kFileNameCodePage = 9;
// Candidates MakeUniqueFileName tries before it gives up.
constexpr int kMaxUniqueTries = 100000;

// A name taken apart by SeparateFileNameComponents.
struct NameParts {
  char directory[kPathSize];
  char base[kPathSize];
  char extension[kPathSize];
  int index;
  int isRec;
  int isDeleted;
};

void split(const char* name, NameParts* parts) {
  parts->directory[0] = parts->base[0] = parts->extension[0] = '\0';
  parts->index = parts->isRec = parts->isDeleted = 0;
  SeparateFileNameComponents(name, parts->directory, parts->base, parts->extension, &parts->index,
                             &parts->isRec, &parts->isDeleted);
}

bool dropSuffix(char* text, const char* suffix) {
  if (!StringEndsWith(text, suffix)) return false;
  text[std::strlen(text) - std::strlen(suffix)] = '\0';
  return true;
}

// directory + base + ("-" index) + extension + companion + (".del") into
// `out` (kPathSize). With `cutBase` the base is cut, at a whole character, so
// that the rest always fits; false when even the rest does not fit, or,
// without `cutBase`, when the whole name does not.
bool buildName(char* out, const NameParts& parts, int index, const char* companion, bool cutBase) {
  char tail[kPathSize];
  const int tailLength = index != 0
                             ? std::snprintf(tail, sizeof tail, "-%d%s%s%s", index, parts.extension,
                                             companion, parts.isDeleted ? ".del" : "")
                             : std::snprintf(tail, sizeof tail, "%s%s%s", parts.extension,
                                             companion, parts.isDeleted ? ".del" : "");
  const std::size_t directoryLength = std::strlen(parts.directory);
  if (tailLength < 0 || directoryLength + static_cast<std::size_t>(tailLength) >= kPathSize)
    return false;
  std::memcpy(out, parts.directory, directoryLength);
  const std::size_t room = kPathSize - directoryLength - static_cast<std::size_t>(tailLength);
  if (!cutBase && std::strlen(parts.base) >= room) return false;
  const std::size_t baseLength = CopyWholeChars(out + directoryLength, room, parts.base, SIZE_MAX);
  std::memcpy(out + directoryLength + baseLength, tail, static_cast<std::size_t>(tailLength) + 1);
  return true;
}

// Renames the companions of recording `from` to those of `to` (both Linux
// paths); a missing companion is no failure. A companion name that does not
// fit whole is left alone: a cut name could be another recording's.
// A companion whose new name is taken stays where it is too: the file of that
// name (an earlier recording's, or the renamed file itself) is never replaced.
void renameCompanions(const NameParts& from, const NameParts& to) {
  static constexpr const char* kCompanions[] = {".inf", ".nav"};
  for (const char* companion : kCompanions) {
    char oldName[kPathSize], newName[kPathSize];
    if (buildName(oldName, from, from.index, companion, false) &&
        buildName(newName, to, to.index, companion, false) && !HDD_Exist(newName))
      sys().rename(oldName, newName);
  }
}

// The companion suffix (".inf" or ".nav") that the split takes off a
// recording's companion file name (without ".del"), else "".
const char* companionSuffix(const char* name) {
  static constexpr const char* kEndings[] = {".rec.inf", ".mpg.inf", ".rec.nav", ".mpg.nav"};
  for (const char* ending : kEndings)
    if (StringEndsWith(name, ending)) return ending + 4;  // the part behind ".rec"
  return "";
}

// The same for a name that may end in ".del".
const char* companionOf(const char* name) {
  char plain[kPathSize];
  std::snprintf(plain, sizeof plain, "%s", name);
  dropSuffix(plain, ".del");
  return companionSuffix(plain);
}

}  // namespace

void SeparateFileNameComponents(const char* name, char* directory, char* base, char* extension,
                                int* index, int* isRec, int* isDeleted) {
  if (name == nullptr || name[0] == '\0' || base == nullptr) return;
  const char* slash = std::strrchr(name, '/');
  const char* file = slash != nullptr ? slash + 1 : name;
  if (directory != nullptr)
    std::snprintf(directory, kPathSize, "%.*s", static_cast<int>(file - name), name);
  std::snprintf(base, kPathSize, "%s", file);

  if (isDeleted != nullptr) *isDeleted = dropSuffix(base, ".del") ? 1 : 0;
  dropSuffix(base, companionSuffix(base));
  if (isRec != nullptr) *isRec = HDD_isRecFileName(base);

  char* dot = std::strrchr(base, '.');
  if (extension != nullptr) std::snprintf(extension, kPathSize, "%s", dot != nullptr ? dot : "");
  if (dot != nullptr) *dot = '\0';

  int found = 0;
  const std::size_t length = std::strlen(base);
  if (length >= 3 && base[length - 2] == '-' && base[length - 1] >= '1' &&
      base[length - 1] <= '9') {
    found = base[length - 1] - '0';
    base[length - 2] = '\0';
  }
  if (index != nullptr) *index = found;
}

int MakeUniqueFileName(char* path) {
  if (path == nullptr || path[0] == '\0') return 0;
  NameParts parts;
  split(path, &parts);
  // A companion's name keeps its suffix: "Film.rec.inf" becomes "Film-2.rec.inf".
  const char* companion = companionOf(path);
  char candidate[kPathSize];
  if (!buildName(candidate, parts, 0, companion, true)) return 0;
  int index = parts.index != 0 ? parts.index : 2;
  for (int tries = 0; HDD_Exist(candidate); tries++, index++) {
    if (tries == kMaxUniqueTries || !buildName(candidate, parts, index, companion, true)) return 0;
  }
  std::memcpy(path, candidate, std::strlen(candidate) + 1);
  return 1;
}

int HDD_Rename(const char* oldPath, const char* newPath) {
  if (oldPath == nullptr || oldPath[0] == '\0' || newPath == nullptr || newPath[0] == '\0')
    return 0;
  if (!HDD_Exist(oldPath)) return 0;
  char from[kPathSize], to[kPathSize];
  ConvertPathType(oldPath, from, PATH_LINUX_FILE);
  ConvertPathType(newPath, to, PATH_LINUX_FILE);
  if (from[0] == '\0' || to[0] == '\0' || !MakeUniqueFileName(to)) return 0;
  if (sys().rename(from, to) != 0) return 0;

  // A deleted recording is still a recording: judge the name without ".del".
  char recording[kPathSize];
  std::snprintf(recording, sizeof recording, "%s", oldPath);
  dropSuffix(recording, ".del");
  if (HDD_isRecFileName(recording)) {
    NameParts oldParts, newParts;
    split(from, &oldParts);
    split(to, &newParts);
    renameCompanions(oldParts, newParts);
  }
  return 1;
}

int FixInvalidFileName(char* path) {
  if (path == nullptr || path[0] == '\0') return 0;
  if (!HDD_Exist(path) || HDD_isFileInUse(path) != 0) return 0;

  const char* slash = std::strrchr(path, '/');
  const std::size_t directoryLength =
      slash != nullptr ? static_cast<std::size_t>(slash - path + 1) : 0;
  // Zero-filled, so that a name that begins with a three-byte selector is
  // readable to its end.
  char name[kPathSize] = {};
  std::snprintf(name, sizeof name, "%s", path + directoryLength);
  if (isUTFToppy()) {
    StrMkUTF8(name, sizeof name, kFileNameCodePage);
  } else {
    MakeValidFileName(name, kLegalNoControl);
  }
  if (name[0] == '\0') return 0;

  char fixed[kPathSize];
  std::snprintf(fixed, sizeof fixed, "%.*s", static_cast<int>(directoryLength), path);
  const std::size_t used = std::strlen(fixed);
  CopyWholeChars(fixed + used, sizeof fixed - used, name, SIZE_MAX);
  if (std::strcmp(fixed, path) == 0) return 1;
  if (!MakeUniqueFileName(fixed) || !HDD_Rename(path, fixed)) return 0;
  std::memcpy(path, fixed, std::strlen(fixed) + 1);
  return 1;
}
