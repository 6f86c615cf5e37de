#include "sim/arena.h"

#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#ifndef MAP_32BIT
#define MAP_32BIT 0  // a 32-bit target is below 4 GiB anyway
#endif

namespace sim {
namespace {

std::uint8_t* base = nullptr;
std::size_t total = 0;
std::map<std::size_t, std::size_t> freeList;  // offset -> size
std::map<std::size_t, std::size_t> live;      // offset -> size
std::size_t used = 0;
long failCountdown = -1;  // allocations that succeed before the failing one; negative: none

constexpr std::size_t align8(std::size_t n) {
  return (n + 7) & ~std::size_t{7};
}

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
  arenaReset();
}

void* arenaAlloc(std::size_t size) {
  arenaInit();
  if (failCountdown >= 0 && failCountdown-- == 0) return nullptr;
  const std::size_t want = align8(size == 0 ? 1 : size);
  for (auto it = freeList.begin(); it != freeList.end(); ++it) {
    if (it->second < want) continue;
    const std::size_t offset = it->first;
    const std::size_t rest = it->second - want;
    freeList.erase(it);
    if (rest > 0) freeList[offset + want] = rest;
    live[offset] = want;
    used += want;
    std::memset(base + offset, 0, want);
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

void arenaFailAfter(long successes) {
  failCountdown = successes < 0 ? -1 : successes;
}

void arenaReset() {
  failCountdown = -1;
  freeList.clear();
  live.clear();
  used = 0;
  if (total > 0) freeList[0] = total;
}

}  // namespace sim
