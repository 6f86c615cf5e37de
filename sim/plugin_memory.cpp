/*
 * Tallies the blocks the plug-in holds, keyed by address, keeping live bytes, the live block count
 * and the peak of live bytes.
 */
#include "sim/plugin_memory.h"

#include <unordered_map>

namespace sim {
namespace {

std::unordered_map<void*, std::size_t> blocks;
PluginMemory memory;

}  // namespace

void notePluginAlloc(void* block, std::size_t size) {
  if (block == nullptr) return;
  blocks[block] = size;
  memory.liveBytes += size;
  // The block count follows the map's size, so each address counts once.
  memory.liveBlocks = blocks.size();
  if (memory.liveBytes > memory.peakBytes) memory.peakBytes = memory.liveBytes;
}

void notePluginFree(void* block) {
  const auto it = blocks.find(block);
  if (it == blocks.end()) return;
  memory.liveBytes -= it->second;
  blocks.erase(it);
  memory.liveBlocks = blocks.size();
}

PluginMemory pluginMemory() {
  return memory;
}

void resetPluginMemoryPeak() {
  memory.peakBytes = memory.liveBytes;
}

void resetPluginMemory() {
  blocks.clear();
  memory = PluginMemory{};
}

}  // namespace sim
