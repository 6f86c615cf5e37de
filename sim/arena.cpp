#include "sim/arena.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#ifndef MAP_32BIT
#define MAP_32BIT 0  // a 32-bit target is below 4 GiB anyway
#endif

#if defined(__SANITIZE_ADDRESS__)
#define EVLOGUE_ARENA_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define EVLOGUE_ARENA_POISON 1
#endif
#endif

#ifdef EVLOGUE_ARENA_POISON
#include <sanitizer/asan_interface.h>
#endif

namespace sim {
namespace {

std::uint8_t* base = nullptr;
std::size_t total = 0;
std::map<std::size_t, std::size_t> freeList;  // offset -> size
std::map<std::size_t, std::size_t> live;      // offset -> size
std::size_t used = 0;
std::size_t touched = 0;  // end of the blocks handed out since the last reset
long failCountdown = -1;  // allocations that succeed before the failing one; negative: none

constexpr std::size_t align8(std::size_t n) {
  return (n + 7) & ~std::size_t{7};
}

// Under AddressSanitizer every byte of the arena that is not inside a live
// block is poisoned: the unused space, a redzone behind every block and
// freed blocks. An access beyond a block's requested size, or to a block
// after TAP_MemFree, is then reported like one to the C library's heap.
#ifdef EVLOGUE_ARENA_POISON
constexpr std::size_t kRedzone = 16;
void poison(std::size_t offset, std::size_t size) {
  ASAN_POISON_MEMORY_REGION(base + offset, size);
}
void unpoison(std::size_t offset, std::size_t size) {
  ASAN_UNPOISON_MEMORY_REGION(base + offset, size);
}
#else
constexpr std::size_t kRedzone = 0;
void poison(std::size_t, std::size_t) {}
void unpoison(std::size_t, std::size_t) {}
#endif

}  // namespace

void arenaInit(std::size_t size) {
  if (base != nullptr) return;
  void* p =
      mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
  // Summed in 64 bits: on a 32-bit target the end of the mapping may be 4 GiB exactly.
  if (p == MAP_FAILED ||
      std::uint64_t{reinterpret_cast<std::uintptr_t>(p)} + size > (std::uint64_t{1} << 32)) {
    std::fprintf(stderr, "evlogue-sim: cannot map the firmware arena below 4 GiB\n");
    std::abort();
  }
  base = static_cast<std::uint8_t*>(p);
  total = size;
  touched = size;  // the first reset poisons all of it
  arenaReset();
}

void* arenaAlloc(std::size_t size) {
  arenaInit();
  if (failCountdown >= 0 && failCountdown-- == 0) return nullptr;
  const std::size_t want = align8(size == 0 ? 1 : size) + kRedzone;
  for (auto it = freeList.begin(); it != freeList.end(); ++it) {
    if (it->second < want) continue;
    const std::size_t offset = it->first;
    const std::size_t rest = it->second - want;
    freeList.erase(it);
    if (rest > 0) freeList[offset + want] = rest;
    live[offset] = want;
    used += want;
    touched = std::max(touched, offset + want);
    // Zeroed up to the alignment, as without the sanitizer; then only the
    // requested bytes are open.
    unpoison(offset, want - kRedzone);
    std::memset(base + offset, 0, want - kRedzone);
    poison(offset, want);
    unpoison(offset, size);
    return base + offset;
  }
  return nullptr;
}

bool arenaFree(void* p) {
  if (p == nullptr || base == nullptr) return false;
  const auto offset = static_cast<std::size_t>(static_cast<std::uint8_t*>(p) - base);
  auto it = live.find(offset);
  if (static_cast<std::uint8_t*>(p) < base || it == live.end()) return false;
  std::size_t start = offset, size = it->second;
  used -= size;
  live.erase(it);
  poison(start, size);
  // Merge with the free neighbours on both sides.
  auto next = freeList.lower_bound(start);
  if (next != freeList.end() && next->first == start + size) {
    size += next->second;
    next = freeList.erase(next);
  }
  if (next != freeList.begin()) {
    auto prev = std::prev(next);
    if (prev->first + prev->second == start) {
      start = prev->first;
      size += prev->second;
      freeList.erase(prev);
    }
  }
  freeList[start] = size;
  return true;
}

std::size_t arenaUsed() {
  return used;
}
std::size_t arenaSize() {
  return total;
}

bool arenaPoisoned() {
  return kRedzone > 0;
}

void arenaFailAfter(long successes) {
  failCountdown = successes < 0 ? -1 : successes;
}

void arenaReset() {
  failCountdown = -1;
  freeList.clear();
  live.clear();
  used = 0;
  if (total > kRedzone) {
    freeList[kRedzone] = total - kRedzone;  // a redzone before the first block too
    poison(0, touched);  // beyond it nothing has been opened since the last reset
  }
  touched = 0;
}

}  // namespace sim
