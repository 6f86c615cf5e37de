#include "external/tap_info.h"

#include <fcntl.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "platform/syslib.h"
#include "platform/tap_api.h"
#include "support/paths.h"

namespace {

constexpr dword kElfHeaderSize = 64;
constexpr dword kElf32HeaderSize = 52;
constexpr dword kStringTableType = 3;

// Where the fields lie: the receiver's files are ELF32; the PC build's
// plug-in files are ELF64 (class byte 2), read the same way.
struct Layout {
  dword headerSize;                         // bytes of the file header read
  dword tableOffset, countAt, nameIndexAt;  // in the file header
  dword sectionSize;                        // one section header
  dword offsetAt, sizeAt, wide;             // in a section header; wide: 8-byte fields
};
constexpr Layout kElf32{kElf32HeaderSize, 32, 48, 50, 40, 16, 20, 0};
constexpr Layout kElf64{kElfHeaderSize, 40, 60, 62, 64, 24, 32, 1};

dword le32(const byte* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<dword>(p[3]) << 24;
}
word le16(const byte* p) {
  return static_cast<word>(p[0] | p[1] << 8);
}
// A 64-bit field beyond 32 bits lies beyond any file this reads: all ones.
dword field(const byte* p, dword wide) {
  if (!wide) return le32(p);
  return le32(p + 4) != 0 ? 0xFFFFFFFFu : le32(p);
}

// The section table and its name table, both read whole.
struct Sections {
  TapInfoRead read;
  void* context;
  dword fileSize;
  byte* headers = nullptr;
  char* names = nullptr;
  const Layout* layout = &kElf32;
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
    if (!readAt(0, header, kElf32HeaderSize)) return false;
    layout = header[4] == 2 ? &kElf64 : &kElf32;
    if (layout->headerSize > kElf32HeaderSize &&
        !readAt(kElf32HeaderSize, header + kElf32HeaderSize, kElfHeaderSize - kElf32HeaderSize))
      return false;
    count = le16(header + layout->countAt);
    const dword tableOffset = field(header + layout->tableOffset, layout->wide);
    const dword nameIndex = le16(header + layout->nameIndexAt);
    if (count == 0 || nameIndex >= count) return false;
    const dword tableSize = count * layout->sectionSize;
    if (tableOffset > fileSize || tableSize > fileSize - tableOffset) return false;
    headers = static_cast<byte*>(TAP_MemAlloc(tableSize));
    if (headers == nullptr || !readAt(tableOffset, headers, tableSize)) return false;
    const byte* nameHeader = section(nameIndex);
    if (le32(nameHeader + 4) != kStringTableType) return false;
    namesSize = size(nameHeader);
    const dword namesOffset = offset(nameHeader);
    if (namesOffset > fileSize || namesSize > fileSize - namesOffset) return false;
    // One byte more than the table, always 0, so that a name left open at the
    // table's end still ends there.
    names = static_cast<char*>(TAP_MemAlloc(namesSize + 1));
    if (names == nullptr || !readAt(namesOffset, names, namesSize)) return false;
    names[namesSize] = '\0';
    return true;
  }

  const byte* section(dword index) const {
    return headers + static_cast<std::size_t>(index) * layout->sectionSize;
  }
  dword offset(const byte* h) const { return field(h + layout->offsetAt, layout->wide); }
  dword size(const byte* h) const { return field(h + layout->sizeAt, layout->wide); }

  // Header of the first section 1..count-1 named `wanted`, or null.
  const byte* find(const char* wanted) const {
    for (dword i = 1; i < count; i++) {
      const byte* h = section(i);
      const dword name = le32(h);
      if (name < namesSize && std::strcmp(names + name, wanted) == 0) return h;
    }
    return nullptr;
  }

  // Reads section `wanted` into `out` (`outSize` bytes), cut to outSize - 1
  // bytes and NUL-terminated; false when it is missing or cannot be read.
  bool readText(const char* wanted, char* out, dword outSize) const {
    out[0] = '\0';
    const byte* h = find(wanted);
    if (h == nullptr) return false;
    dword length = size(h);
    if (length > outSize - 1) length = outSize - 1;
    if (!readAt(offset(h), out, length)) {
      out[0] = '\0';
      return false;
    }
    out[length] = '\0';
    return true;
  }
};

// "Mar 31 2015": month from the first three characters, day at 4, year at 7.
dword buildDate(const char* text) {
  static const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
  byte month = 0;
  for (int m = 0; m < 12; m++)
    if (std::strncmp(text, kMonths + std::ptrdiff_t{3} * m, 3) == 0)
      month = static_cast<byte>(m + 1);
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
  if (idHeader == nullptr || sections.size(idHeader) != 4 ||
      !sections.readAt(sections.offset(idHeader), id, sizeof id))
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
