#include "external/tap_info.h"

#include <fcntl.h>

#include <cstdlib>
#include <cstring>

#include "platform/syslib.h"
#include "platform/tap_api.h"
#include "support/paths.h"

namespace {

constexpr dword kElfHeaderSize = 52;
constexpr dword kSectionHeaderSize = 40;
constexpr dword kStringTableType = 3;

dword le32(const byte* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<dword>(p[3]) << 24;
}
word le16(const byte* p) {
  return static_cast<word>(p[0] | p[1] << 8);
}

// The section table and its name table, both read whole.
struct Sections {
  TapInfoRead read;
  void* context;
  dword fileSize;
  byte* headers = nullptr;
  char* names = nullptr;
  dword count = 0;
  dword namesSize = 0;

  ~Sections() {
    if (headers != nullptr) TAP_MemFree(headers);
    if (names != nullptr) TAP_MemFree(names);
  }

  // A read that stays inside the file.
  bool readAt(dword offset, void* destination, dword size) const {
    if (offset > fileSize || size > fileSize - offset) return false;
    return size == 0 || read(context, offset, destination, size) != 0;
  }

  bool load() {
    byte header[kElfHeaderSize];
    if (!readAt(0, header, sizeof header)) return false;
    count = le16(header + 48);
    const dword tableOffset = le32(header + 32);
    const dword nameIndex = le16(header + 50);
    if (count == 0 || nameIndex >= count) return false;
    const dword tableSize = count * kSectionHeaderSize;
    if (tableOffset > fileSize || tableSize > fileSize - tableOffset) return false;
    headers = static_cast<byte*>(TAP_MemAlloc(tableSize));
    if (headers == nullptr || !readAt(tableOffset, headers, tableSize)) return false;
    const byte* nameHeader = headers + nameIndex * kSectionHeaderSize;
    if (le32(nameHeader + 4) != kStringTableType) return false;
    namesSize = le32(nameHeader + 20);
    const dword namesOffset = le32(nameHeader + 16);
    if (namesOffset > fileSize || namesSize > fileSize - namesOffset) return false;
    // One byte more than the table, always 0, so that a name left open at the
    // table's end still ends there.
    names = static_cast<char*>(TAP_MemAlloc(namesSize + 1));
    if (names == nullptr || !readAt(namesOffset, names, namesSize)) return false;
    names[namesSize] = '\0';
    return true;
  }

  // Header of the first section 1..count-1 named `wanted`, or null.
  const byte* find(const char* wanted) const {
    for (dword i = 1; i < count; i++) {
      const byte* h = headers + i * kSectionHeaderSize;
      const dword name = le32(h);
      if (name < namesSize && std::strcmp(names + name, wanted) == 0) return h;
    }
    return nullptr;
  }

  // Reads section `wanted` into `field` (`size` bytes), cut to size - 1 bytes
  // and NUL-terminated; false when it is missing or cannot be read.
  bool readText(const char* wanted, char* field, dword size) const {
    field[0] = '\0';
    const byte* h = find(wanted);
    if (h == nullptr) return false;
    dword length = le32(h + 20);
    if (length > size - 1) length = size - 1;
    if (!readAt(le32(h + 16), field, length)) {
      field[0] = '\0';
      return false;
    }
    field[length] = '\0';
    return true;
  }
};

// "Mar 31 2015": month from the first three characters, day at 4, year at 7.
dword buildDate(const char* text) {
  static const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
  byte month = 0;
  for (int m = 0; m < 12; m++)
    if (std::strncmp(text, kMonths + 3 * m, 3) == 0) month = static_cast<byte>(m + 1);
  const int length = static_cast<int>(std::strlen(text));
  const int day = length > 4 ? std::atoi(text + 4) : 0;
  const int year = length > 7 ? std::atoi(text + 7) : 0;
  return TAP_MakeMjd(static_cast<word>(year), month, static_cast<byte>(day));
}

struct FileContext {
  int fd;
};

int readFile(void* context, dword offset, void* destination, dword size) {
  const int fd = static_cast<FileContext*>(context)->fd;
  if (sys().lseek(fd, offset, SEEK_SET) != static_cast<std::int64_t>(offset)) return 0;
  auto* out = static_cast<byte*>(destination);
  dword done = 0;
  while (done < size) {
    const std::int64_t got = sys().read(fd, out + done, size - done);
    if (got <= 0) return 0;
    done += static_cast<dword>(got);
  }
  return 1;
}

}  // namespace

int tapInfoFromElf(TapInfoRead read, void* context, dword fileSize, tTAPInfo* info) {
  if (read == nullptr || info == nullptr) return 0;
  info->id = 0;
  info->date = 0;
  info->name[0] = info->author[0] = info->description[0] = info->version[0] = '\0';
  Sections sections{read, context, fileSize};
  if (!sections.load()) return 0;
  const byte* idHeader = sections.find("._tap_id");
  byte id[4];
  if (idHeader == nullptr || le32(idHeader + 20) != 4 ||
      !sections.readAt(le32(idHeader + 16), id, sizeof id))
    return 0;
  info->id = le32(id);
  char etc[64];
  if (sections.readText("._tap_etcinfo", etc, sizeof etc)) info->date = buildDate(etc);
  sections.readText("._tap_program_name", info->name, sizeof info->name);
  sections.readText("._tap_author_name", info->author, sizeof info->author);
  sections.readText("._tap_description", info->description, sizeof info->description);
  sections.readText("._tap_program_version", info->version, sizeof info->version);
  return 1;
}

int HDD_TAP_GetInfo(const char* path, tTAPInfo* info) {
  if (path == nullptr || info == nullptr) return 0;
  char linuxPath[kPathSize];
  ConvertPathType(path, linuxPath, PATH_LINUX_FILE);
  if (linuxPath[0] == '\0') return 0;
  FileContext file{sys().open(linuxPath, O_RDONLY, 0)};
  if (file.fd < 0) return 0;
  const std::int64_t size = sys().lseek(file.fd, 0, SEEK_END);
  int result = 0;
  if (size >= 0 && size <= 0xFFFFFFFF)
    result = tapInfoFromElf(readFile, &file, static_cast<dword>(size), info);
  sys().close(file.fd);
  return result;
}
