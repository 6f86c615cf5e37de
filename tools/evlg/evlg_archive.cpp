/*
 * Carries out the three archive commands on a .inf's "EVLGARCHIVE" block, using the shared infData
 * routines for the block and evlgValidate for the records. Each command returns an ArchiveResult
 * instead of exiting: status 2 for wrong use, 1 for anything refused or failed. Records are
 * validated before anything is written. put and remove first pass checkInf and a path-length test.
 * get writes its output so that a failure leaves either the old file or no file.
 */
#include "tools/evlg/evlg_archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "capture/event_record.h"
#include "support/inf_data.h"
#include "support/paths.h"
#include "tools/evlg/evlg_records.h"

namespace evlg {

namespace {

ArchiveResult failed(int status, const std::string& message) {
  return ArchiveResult{status, message};
}

bool writeAll(int fd, const std::vector<unsigned char>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    // An interrupted write is retried; a short write loops on with the rest, and an error or a
    // zero-byte write gives up.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  // Success also needs fsync, so the bytes have reached the disk before archiveGet renames or
  // keeps the file.
  return ::fsync(fd) == 0;
}

// A .inf that evlg may change: named .inf, an existing regular file.
ArchiveResult checkInf(const std::string& inf, std::string* full) {
  // A wrong name counts as wrong use (status 2), while a missing file or a folder gives status 1.
  if (!isInfPath(inf))
    return failed(2, inf + ": not a .inf (its name must end in \".inf\"); nothing changed");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(inf, ec))
    return failed(
        1, inf + (std::filesystem::exists(inf, ec) ? ": not a regular file" : ": no such file"));
  *full = absolutePath(inf);
  return {};
}

}  // namespace

ArchiveResult archiveGet(const std::string& inf, const std::string& out, bool force) {
  std::vector<unsigned char> bytes;
  std::string error;
  if (!readArchiveBlock(inf, &bytes, &error)) return failed(1, inf + ": " + error);
  // The block is validated before out is touched, so bad records leave out as it was.
  const EvlgCheck check = evlgValidate(bytes.data(), bytes.size());
  if (check != kEvlgValid)
    return failed(1, inf + ": the block's records are not valid (" +
                         std::string(validationText(check)) + "); nothing written");
  std::error_code ec;
  if (std::filesystem::exists(out, ec)) {
    if (!force) return failed(1, out + ": exists; give --force to replace it");
    if (!std::filesystem::is_regular_file(out, ec))
      return failed(1, out + ": not a regular file; nothing written");
    // Writing to the .inf itself would replace the recording's .inf with bare records.
    if (std::filesystem::equivalent(inf, out, ec))
      return failed(2, out + ": is the .inf itself; nothing written");
    // Replaced whole: a new file beside it, renamed over it once complete.
    std::string temporary = out + ".evlg-XXXXXX";
    // The temporary file sits in out's own folder, so the rename replaces out in one step; mkstemp
    // creates it with mode 0600, hence the fchmod to 0644.
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return failed(1, out + ": cannot write beside it (" + std::strerror(errno) + ")");
    ::fchmod(fd, 0644);
    const bool written = writeAll(fd, bytes);
    ::close(fd);
    // On any failure the temporary file is removed and out keeps its old content.
    if (!written || ::rename(temporary.c_str(), out.c_str()) != 0) {
      ::unlink(temporary.c_str());
      return failed(1, out + ": cannot be written; it is as it was");
    }
    return {};
  }
  // A new file: created here or not at all, never one that appeared meanwhile.
  const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  // O_EXCL makes open fail if out appeared after the exists check, so nothing is overwritten.
  if (fd < 0) return failed(1, out + ": cannot be created (" + std::strerror(errno) + ")");
  const bool written = writeAll(fd, bytes);
  ::close(fd);
  if (!written) {
    ::unlink(out.c_str());
    return failed(1, out + ": cannot be written; removed again");
  }
  return {};
}

ArchiveResult archivePut(const std::string& inf, const std::string& in, bool force) {
  std::string full;
  ArchiveResult usable = checkInf(inf, &full);
  if (usable.status != 0) return usable;
  // The test is >=, so a path of exactly kPathSize characters is refused too.
  if (full.size() >= kPathSize) return failed(1, inf + ": path too long");
  std::vector<unsigned char> bytes;
  bool archived = false;
  std::string error;
  if (!readRecordBytes(in, &bytes, &archived, &error)) return failed(1, in + ": " + error);
  const EvlgCheck check = evlgValidate(bytes.data(), bytes.size());
  if (check != kEvlgValid)
    return failed(1, in + ": not valid records (" + std::string(validationText(check)) + "); " +
                         inf + " is unchanged");
  // Validation runs before this test, so bad input is reported even when a block already exists.
  if (infData_isAvail(full.c_str(), kArchiveBlock, nullptr) && !force)
    return failed(1, inf + ": already has an \"EVLGARCHIVE\" block; give --force to replace it");
  if (!infData_Set(full.c_str(), kArchiveBlock, static_cast<dword>(bytes.size()), bytes.data()))
    return failed(1, inf + ": the block cannot be written; the .inf keeps what it had");
  std::vector<unsigned char> back;
  // Reads the block back the same way archiveGet does and compares byte for byte, so a block that
  // was stored but differs is reported.
  if (!readArchiveBlock(inf, &back, &error) || back != bytes)
    return failed(1, inf + ": the block written does not read back the same");
  return {};
}

ArchiveResult archiveRemove(const std::string& inf) {
  std::string full;
  ArchiveResult usable = checkInf(inf, &full);
  if (usable.status != 0) return usable;
  if (full.size() >= kPathSize) return failed(1, inf + ": path too long");
  // Removing where no block exists gives status 1, so a second rm in a row fails.
  if (!infData_isAvail(full.c_str(), kArchiveBlock, nullptr))
    return failed(1, inf + ": has no \"EVLGARCHIVE\" block");
  if (!infData_Delete(full.c_str(), kArchiveBlock))
    return failed(1, inf + ": the block cannot be removed");
  return {};
}

}  // namespace evlg
