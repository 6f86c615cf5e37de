// The firmware's allocator, for the plug-in's compressor running in the
// generator on the build machine.
#include <cstdlib>

#include "platform/tap_api.h"

void* TAP_MemAlloc(dword size) {
  return std::malloc(size);
}
int TAP_MemFree(void* addr) {
  std::free(addr);
  return 1;
}
