// A simulated receiver for fuzz targets: the plug-in linked in, its disk in a
// scratch folder, made once per process and switched on afresh for every
// input, so that each input runs alone and a finding reproduces by itself.
#pragma once

#include <cstdlib>
#include <string>

/// One input on the simulated receiver, for a target whose function works
/// with the receiver's files or state: every such target makes one first
/// thing for each input. The first one prepares the receiver; each one, when
/// its input is done, switches the receiver on afresh (an empty disk but the
/// fonts, inode numbers from the start, a free arena, no open files, zero
/// counts, default settings) and resets the plug-in's state. So every input
/// runs alone, and what it took is given back within its own run: libFuzzer
/// runs an input a second time when it ends holding more heap blocks than it
/// began with.
class FuzzReceiverInput {
 public:
  FuzzReceiverInput();
  ~FuzzReceiverInput();
  FuzzReceiverInput(const FuzzReceiverInput&) = delete;
  FuzzReceiverInput& operator=(const FuzzReceiverInput&) = delete;
};

/// For a target whose function depends on its input alone (no file, no
/// firmware call, no state of the plug-in): prepares the receiver on the
/// first call and leaves it alone afterwards, so that the target runs at the
/// function's own speed.
void fuzzReceiverOnce();

/// For a target prepared once whose function writes nothing but log lines:
/// empties the logs ("QZLib.log", "Evlogue.log") that earlier inputs wrote to,
/// so that every input starts with empty logs and the disk does not grow.
/// The files stay, so no inode numbers are used up.
void fuzzEmptyLogs();

/// Stops the run (a finding) when a target's check `ok` does not hold.
inline void fuzzCheck(bool ok) {
  if (!ok) std::abort();
}

/// Writes `content` to a file of the receiver's disk.
void fuzzPutFile(const std::string& receiverPath, const std::string& content);
