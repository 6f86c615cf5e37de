// A simulated receiver for fuzz targets: the plug-in linked in, its disk in a
// scratch folder, made once per process and switched on afresh for every
// input, so that each input runs alone and a finding reproduces by itself.
#pragma once

#include <cstdlib>
#include <string>

/// Prepares the receiver on the first call, restarts it on later ones (an
/// empty disk but the fonts, inode numbers from the start, a free arena, no
/// open files, zero counts, default settings), and resets the plug-in's state.
/// Every target calls it first for each input.
void fuzzReceiver();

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
