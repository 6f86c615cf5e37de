// Memory the plug-in reaches through 32-bit words: one region below 4 GiB
// with a first-fit allocator, for TAP_MemAlloc and the firmware's own data.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sim {

/// Maps the arena on first use; `size` counts only on the first call.
void arenaInit(std::size_t size = 256u << 20);
/// A zero-filled block of `size` bytes aligned to 8, or null when full.
void* arenaAlloc(std::size_t size);
/// Returns a block; false when `p` is not a live block of the arena.
bool arenaFree(void* p);
/// Bytes in live blocks, and the arena's size.
std::size_t arenaUsed();
std::size_t arenaSize();
/// Whether the arena's unused space, the redzone behind every block and freed
/// blocks are poisoned for AddressSanitizer (the sanitizer and fuzz builds).
bool arenaPoisoned();
/// Frees every block (a fresh receiver).
void arenaReset();

/// Test hook: the next `successes` allocations succeed, the one after them
/// fails, later ones succeed again. A negative count (or arenaReset()) disarms it.
void arenaFailAfter(long successes);

}  // namespace sim
