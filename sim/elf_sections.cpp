/*
 * Reads the ELF header, the section header table and the section-name table with pread at checked
 * offsets, and keeps each named section's place in an ElfFile. The file is opened again for each
 * readElfSection call, so a section's bytes are read only on request. FileBytes bounds every read
 * by the size seen at open, and get bounds every field read by the buffer already loaded. A failed
 * get clears a shared ok flag, which is checked only at set points.
 */
#include "sim/elf_sections.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace sim {
namespace {

// An open file read at offsets; every read must lie inside the file.
class FileBytes {
 public:
  // For a failed fstat or a file that is not regular, size_ stays 0, so every read of one or more
  // bytes fails.
  explicit FileBytes(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    struct stat s {};
    if (fd_ >= 0 && ::fstat(fd_, &s) == 0 && S_ISREG(s.st_mode))
      size_ = static_cast<std::uint64_t>(s.st_size);
  }
  ~FileBytes() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  bool open() const { return fd_ >= 0; }
  std::uint64_t size() const { return size_; }

  // `count` bytes at `offset` into `out`; false when they are not all in the file.
  bool read(std::uint64_t offset, std::uint64_t count, std::string* out) const {
    // Written as a subtraction so a huge offset plus count cannot wrap. For example, size 120,
    // offset 100 and count 50 fail because 50 exceeds 20.
    if (offset > size_ || count > size_ - offset) return false;
    out->assign(count, '\0');
    std::uint64_t done = 0;
    while (done < count) {
      // Short reads go round the loop again. A return of 0 or less, from an error or a file that
      // shrank since open, fails the whole read.
      const ssize_t n =
          ::pread(fd_, &(*out)[done], count - done, static_cast<off_t>(offset + done));
      if (n <= 0) return false;
      done += static_cast<std::uint64_t>(n);
    }
    return true;
  }

 private:
  int fd_;
  std::uint64_t size_ = 0;
};

// A little-endian number of `size` bytes at `offset` in `data`.
std::uint64_t get(const std::string& data, std::uint64_t offset, int size, bool* ok) {
  // The bytes come from the highest address down, so bytes 0x34 0x12 with size 2 give 0x1234. Out
  // of range, ok is cleared and never set back, so one bad field fails all later checks.
  if (offset > data.size() || static_cast<std::uint64_t>(size) > data.size() - offset) {
    *ok = false;
    return 0;
  }
  std::uint64_t v = 0;
  for (int i = size - 1; i >= 0; i--) v = v << 8 | static_cast<unsigned char>(data[offset + i]);
  return v;
}

// The size of a 64-bit ELF header. A 32-bit header has 52 bytes, which is the least the header
// read accepts.
constexpr std::uint64_t kLongestHeader = 64;
// The ELF section type SHT_NOBITS: such a section takes no bytes in the file.
constexpr std::uint64_t kNoBits = 8;

}  // namespace

bool readElfSections(const std::string& path, ElfFile* elf, std::string* error) {
  const FileBytes file(path);
  if (!file.open()) {
    *error = "cannot open " + path;
    return false;
  }
  std::string header;
  if (!file.read(0, file.size() < kLongestHeader ? file.size() : kLongestHeader, &header) ||
      header.size() < 52 ||
      header.compare(0, 4,
                     "\x7f"
                     "ELF") != 0) {
    *error = path + " is not an ELF file";
    return false;
  }
  // Byte 5 is EI_DATA, where 1 means little-endian. Byte 4, EI_CLASS, is 1 for 32-bit, and any
  // other value is read as 64-bit.
  if (header[5] != 1) {
    *error = path + " is not little-endian";
    return false;
  }
  bool ok = true;
  elf->path = path;
  elf->is32Bit = header[4] == 1;
  const bool b32 = elf->is32Bit;
  elf->type = static_cast<int>(get(header, 16, 2, &ok));
  elf->machine = static_cast<int>(get(header, 18, 2, &ok));
  const std::uint64_t shoff = b32 ? get(header, 32, 4, &ok) : get(header, 40, 8, &ok);
  const std::uint64_t shentsize = get(header, b32 ? 46 : 58, 2, &ok);
  const std::uint64_t shnum = get(header, b32 ? 48 : 60, 2, &ok);
  const std::uint64_t shstrndx = get(header, b32 ? 50 : 62, 2, &ok);
  std::string table;
  // shstrndx must index an existing entry, which also rejects shnum 0. Each entry must be long
  // enough for the fields read below. Both factors of the table size are 16-bit, so the product
  // cannot overflow.
  if (!ok || shstrndx >= shnum || shentsize < (b32 ? 40u : 64u) ||
      !file.read(shoff, shnum * shentsize, &table)) {
    *error = path + ": damaged section table";
    return false;
  }
  auto field = [&](std::uint64_t index, int off32, int off64, int size32, int size64) {
    return get(table, index * shentsize + (b32 ? off32 : off64), b32 ? size32 : size64, &ok);
  };
  // The section names: the names section's bytes, as far as they lie in the file.
  const std::uint64_t strOffset = field(shstrndx, 16, 24, 4, 8);
  // A names section that starts beyond the file leaves names empty, so every section is then named
  // "". One that runs past the end is cut at the file's end.
  const std::uint64_t strSize = field(shstrndx, 20, 32, 4, 8);
  std::string names;
  if (ok && strOffset < file.size())
    ok = file.read(strOffset, std::min(strSize, file.size() - strOffset), &names);
  for (std::uint64_t i = 0; i < shnum && ok; i++) {
    const std::uint64_t nameOff = field(i, 0, 0, 4, 4);
    const std::uint64_t type = field(i, 4, 4, 4, 4);
    const std::uint64_t offset = field(i, 16, 24, 4, 8);
    const std::uint64_t size = field(i, 20, 32, 4, 8);
    std::string name;
    // A name ends at its NUL or at the end of the names loaded, whichever comes first.
    for (std::uint64_t p = nameOff; p < names.size() && names[p] != '\0'; p++) name += names[p];
    const bool nobits = type == kNoBits;
    if (!nobits && (offset > file.size() || size > file.size() - offset)) ok = false;
    // A later section with the same name replaces an earlier one. A NOBITS section is stored as
    // offset 0, size 0, so reading it yields empty contents.
    if (ok) elf->sections[name] = nobits ? ElfSection{} : ElfSection{offset, size};
  }
  if (!ok) {
    *error = path + ": damaged section table";
    return false;
  }
  return true;
}

bool readElfSection(const ElfFile& elf, const std::string& name, std::string* contents,
                    std::string* error) {
  const auto it = elf.sections.find(name);
  if (it == elf.sections.end()) {
    *error = elf.path + " has no section " + name;
    return false;
  }
  const FileBytes file(elf.path);
  // The file is opened again by path. If it has shrunk since readElfSections, the bounds check
  // fails the read.
  if (!file.read(it->second.offset, it->second.size, contents)) {
    *error = "cannot read the section " + name + " of " + elf.path;
    return false;
  }
  return true;
}

}  // namespace sim
