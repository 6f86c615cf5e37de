// evlogue-syslib-check: runs the system-library seam's C-library side (the
// functions the plug-in calls on the receiver, with the receiver build's
// symbol bindings) in a scratch folder and compares every answer with what
// the C library of this program reports. Built for the host and for the
// receiver; scripts/test-mips.sh runs both, the receiver's under qemu-mipsel.
// Exit status 0 when every check holds, 1 otherwise.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/syslib.h"

namespace {

int failures = 0;

void check(bool ok, const std::string& what) {
  if (!ok) {
    std::fprintf(stderr, "FAIL: %s\n", what.c_str());
    failures++;
  }
}

// The seam's answer for `path` equals the C library's own (stat or lstat).
void sameAsLibc(const std::string& path, bool followLinks) {
  EvlStat seam{};
  struct stat own {};
  const int seamResult =
      followLinks ? sys().stat(path.c_str(), &seam) : sys().lstat(path.c_str(), &seam);
  const int ownResult = followLinks ? ::stat(path.c_str(), &own) : ::lstat(path.c_str(), &own);
  const std::string what = std::string(followLinks ? "stat " : "lstat ") + path;
  check(seamResult == 0 && ownResult == 0, what + " succeeds");
  if (seamResult != 0 || ownResult != 0) return;
  check(seam.inode == static_cast<std::uint64_t>(own.st_ino), what + ": inode");
  check(seam.size == static_cast<std::int64_t>(own.st_size), what + ": size");
  check(seam.mode == static_cast<std::uint32_t>(own.st_mode), what + ": mode");
  check(seam.nlink == static_cast<std::uint32_t>(own.st_nlink), what + ": link count");
  check(seam.mtime == static_cast<std::int64_t>(own.st_mtime), what + ": modification time");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: evlogue-syslib-check SCRATCH_FOLDER (created, must not exist)\n");
    return 2;
  }
  const std::string dir = argv[1];
  const std::string file = dir + "/media.rec", hardLink = dir + "/media.lnk";
  const std::string symLink = dir + "/media.sym", moved = dir + "/moved.rec";
  constexpr std::int64_t kBeyond4GiB = (std::int64_t{5} << 30) + 4096;
  // Mapped at an offset beyond 2 GiB but below 4 GiB: qemu-user 7 keeps a
  // 32-bit guest's mapping offset in 32 bits, whatever the C library passes.
  constexpr std::int64_t kBeyond2GiB = (std::int64_t{3} << 30) + 4096;  // page aligned

  check(sys().mkdir(dir.c_str(), 0755) == 0, "mkdir " + dir + " (" + std::strerror(errno) + ")");
  if (failures > 0) return 1;
  sameAsLibc(dir, true);

  const int fd = sys().open(file.c_str(), O_CREAT | O_RDWR | O_TRUNC, 0644);
  check(fd >= 0, "open " + file);
  if (fd < 0) return 1;
  const char head[] = "EVLG";
  check(sys().write(fd, head, 4) == 4, "write at the start");

  // A recording beyond 4 GiB: every size and offset stays 64-bit.
  check(sys().ftruncate(fd, kBeyond4GiB + 8192) == 0, "ftruncate beyond 4 GiB");
  check(sys().lseek(fd, kBeyond4GiB, SEEK_SET) == kBeyond4GiB, "lseek beyond 4 GiB");
  const char tail[] = "tail";
  check(sys().write(fd, tail, 4) == 4, "write beyond 4 GiB");
  check(sys().lseek(fd, kBeyond2GiB, SEEK_SET) == kBeyond2GiB && sys().write(fd, tail, 4) == 4,
        "write beyond 2 GiB");
  EvlStat byFd{};
  check(sys().fstat(fd, &byFd) == 0 && byFd.size == kBeyond4GiB + 8192, "fstat size");
  struct stat own {};
  check(::fstat(fd, &own) == 0 && byFd.inode == static_cast<std::uint64_t>(own.st_ino),
        "fstat inode");

  void* map = sys().mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, kBeyond2GiB);
  check(map != MAP_FAILED, "mmap beyond 2 GiB");
  if (map != MAP_FAILED) {
    check(std::memcmp(map, tail, 4) == 0, "mapped bytes beyond 2 GiB");
    static_cast<char*>(map)[4] = '!';
    check(sys().msync(map, 4096, MS_SYNC) == 0, "msync");
    check(sys().munmap(map, 4096) == 0, "munmap");
  }
  char back[5] = {};
  check(sys().lseek(fd, kBeyond2GiB, SEEK_SET) == kBeyond2GiB && sys().read(fd, back, 5) == 5 &&
            std::memcmp(back, "tail!", 5) == 0,
        "read back what the mapping changed");
  check(sys().lseek(fd, kBeyond4GiB, SEEK_SET) == kBeyond4GiB && sys().read(fd, back, 4) == 4 &&
            std::memcmp(back, tail, 4) == 0,
        "read back beyond 4 GiB");
  check(sys().close(fd) == 0, "close");

  sameAsLibc(file, true);
  check(sys().link(file.c_str(), hardLink.c_str()) == 0, "link");
  sameAsLibc(file, true);
  sameAsLibc(hardLink, true);
  EvlStat linked{};
  check(sys().stat(hardLink.c_str(), &linked) == 0 && linked.nlink == 2, "link count 2");
  check(::symlink("media.rec", symLink.c_str()) == 0, "symlink");
  sameAsLibc(symLink, false);
  sameAsLibc(symLink, true);
  EvlStat viaLink{};
  check(sys().lstat(symLink.c_str(), &viaLink) == 0 && S_ISLNK(viaLink.mode) && viaLink.size == 9,
        "lstat sees the symbolic link itself");

  check(sys().truncate(file.c_str(), 10) == 0, "truncate");
  sameAsLibc(file, true);
  check(sys().rename(file.c_str(), moved.c_str()) == 0, "rename");
  EvlStat gone{};
  check(sys().stat(file.c_str(), &gone) != 0, "stat of a missing file fails");
  check(sys().lstat(file.c_str(), &gone) != 0, "lstat of a missing file fails");
  sameAsLibc(moved, true);
  check(sys().unlink(moved.c_str()) == 0 && sys().unlink(hardLink.c_str()) == 0 &&
            sys().unlink(symLink.c_str()) == 0,
        "unlink");
  check(::rmdir(dir.c_str()) == 0, "remove the scratch folder");

  if (failures > 0) {
    std::fprintf(stderr, "evlogue-syslib-check: %d check(s) failed\n", failures);
    return 1;
  }
  std::printf("evlogue-syslib-check: the C-library seam agrees with the C library\n");
  return 0;
}
