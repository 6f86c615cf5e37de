// What the plug-in holds of the firmware's memory: blocks from TAP_MemAlloc
// and screen copies from TAP_Osd_SaveBox, until it returns them with
// TAP_MemFree.
#pragma once

#include <cstddef>

namespace sim {

struct PluginMemory {
  std::size_t liveBytes = 0;
  std::size_t liveBlocks = 0;
  std::size_t peakBytes = 0;  ///< largest liveBytes since the last resetPluginMemoryPeak()
};

/// Notes a block handed to the plug-in, and one it gave back (unknown blocks are ignored).
void notePluginAlloc(void* block, std::size_t size);
void notePluginFree(void* block);

PluginMemory pluginMemory();
/// Starts a new peak from what is held now.
void resetPluginMemoryPeak();
/// Forgets every block (a fresh receiver).
void resetPluginMemory();

}  // namespace sim
