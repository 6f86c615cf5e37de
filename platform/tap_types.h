// Basic firmware types shared by the plug-in and the simulated receiver.
#pragma once

#include <cstddef>
#include <cstdint>

using byte = std::uint8_t;
using word = std::uint16_t;
using dword = std::uint32_t;
using sword = std::int16_t;
using sdword = std::int32_t;

// An address stored inside a firmware record is a 32-bit word. Everything the
// plug-in reaches through such a word lives below 4 GiB (on the receiver by
// nature, in the simulator by its arena), so the conversion is lossless.
template <typename T = void>
inline T* wordToPtr(dword w) {
  return reinterpret_cast<T*>(static_cast<std::uintptr_t>(w));
}
inline dword ptrToWord(const void* p) {
  return static_cast<dword>(reinterpret_cast<std::uintptr_t>(p));
}
