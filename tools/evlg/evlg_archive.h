// `evlg archive`: moving a recording's records between an EVLG file and the
// "EVLGARCHIVE" block of its .inf, with the plug-in's own block code. Nothing
// evlg did not create is replaced without --force, and a .inf keeps its old
// block when the new one cannot be written.
#pragma once

#include <string>

namespace evlg {

/// Outcome of an archive command: 0 done, 1 refused or failed (bad data,
/// a file that cannot be read or written), 2 wrong use; `message` says why.
struct ArchiveResult {
  int status = 0;
  std::string message;
};

/// Writes the records of the .inf's block to `out` (a new file; an existing
/// one only with `force`, replaced whole by a rename).
ArchiveResult archiveGet(const std::string& inf, const std::string& out, bool force);

/// Stores the records of `in` (an EVLG file, or another .inf's block) as the
/// .inf's block; an existing block is replaced only with `force`. The records
/// must pass validation; the block is read back and compared.
ArchiveResult archivePut(const std::string& inf, const std::string& in, bool force);

/// Removes the .inf's block.
ArchiveResult archiveRemove(const std::string& inf);

}  // namespace evlg
