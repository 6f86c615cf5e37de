// Inter-plug-in messages with any code and any request block: the block is
// read only within its 520 bytes (names without an end are refused), and
// nothing Evlogue sends or changes goes wrong, whether its guide is up or not.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/globals.h"
#include "external/ip_protocol.h"
#include "fuzz/fuzz_support.h"
#include "playback/loader.h"
#include "sim/arena.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzReceiverInput input;
  FuzzedDataProvider in(data, size);
  gDisplayActive = in.ConsumeBool() ? 1 : 0;
  const dword code = in.ConsumeIntegralInRange<dword>(0, 30);
  // The block lies exactly at the end of its arena block, so that a read past
  // its 520 bytes is caught in the sanitizer build.
  auto* block = static_cast<IpRequestBlock*>(sim::arenaAlloc(sizeof(IpRequestBlock)));
  if (block == nullptr) std::abort();
  const std::size_t n = in.ConsumeData(block, sizeof *block);
  std::memset(reinterpret_cast<char*>(block) + n, 0, sizeof *block - n);
  const dword param2 =
      code == IP_ShowInfo || code == IP_PrepareArchive ? ptrToWord(block) : block->requester;
  if (ipCommandProcessor(0x0C00, code, param2) != 0) std::abort();
  // What a request left behind is bounded by the loader's buffers.
  if (strnlen(gExternalFileName, kLoaderNameSize) == kLoaderNameSize) std::abort();
  if (strnlen(gExternalDirectory, kLoaderNameSize) == kLoaderNameSize) std::abort();
  if (gSilentArchiveFlag != 0) std::abort();
  releaseEvlgRecords();
  sim::arenaFree(block);
  return 0;
}
