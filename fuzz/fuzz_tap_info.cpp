// A plug-in's identification read from any file bytes: no read reaches past
// the file, the texts end within their fields, a file whose id section is
// readable gives that id, and every block the reader took is given back. The
// reader touches no file and no state, so the receiver is prepared once.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "external/tap_info.h"
#include "fuzz/fuzz_support.h"
#include "sim/plugin_memory.h"

namespace {

struct Memory {
  const std::uint8_t* data;
  std::size_t size;
};

int readMemory(void* context, dword offset, void* destination, dword size) {
  const auto* m = static_cast<Memory*>(context);
  if (offset > m->size || size > m->size - offset) std::abort();
  std::memcpy(destination, m->data + offset, size);
  return 1;
}

void ends(const char* field, std::size_t size) {
  if (strnlen(field, size) == size) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzReceiverOnce();
  const std::size_t blocksBefore = sim::pluginMemory().liveBlocks;
  Memory memory{data, size};
  tTAPInfo info;
  std::memset(&info, 0x55, sizeof info);
  const int result = tapInfoFromElf(readMemory, &memory, static_cast<dword>(size), &info);
  if (result != 0 && result != 1) std::abort();
  ends(info.name, sizeof info.name);
  ends(info.author, sizeof info.author);
  ends(info.description, sizeof info.description);
  ends(info.version, sizeof info.version);
  if (result == 0 && info.id != 0) std::abort();
  if (sim::pluginMemory().liveBlocks != blocksBefore) std::abort();
  return 0;
}
