// Emptying folders of the simulated disk with the C library's folder calls:
// a fuzz target switches the receiver on afresh for every input, and
// std::filesystem's path objects cost more than the calls themselves.
#pragma once

#include <functional>
#include <string>

namespace sim {

/// What a folder entry is, as far as the sweep cares: a folder (not a link
/// to one), or anything else.
struct SweptEntry {
  int dirFd;  ///< the folder it is in, open (for the *at calls)
  const char* name;
  bool folder;
};

/// Removes from the folder `dir` every entry for which `keep` is false; an
/// entry that is a folder goes with all it holds, a link goes itself (never
/// what it points at). False when `dir` cannot be read as a folder.
bool sweepFolder(const std::string& dir, const std::function<bool(const SweptEntry&)>& keep);

}  // namespace sim
