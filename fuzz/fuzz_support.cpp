#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/syslib.h"
#include "sim/disk.h"
#include "sim/plugin.h"
#include "sim/receiver.h"
#include "sim/setup.h"
#include "spine/plugin_reset.h"
#include "spine/tap_entry.h"

void fuzzReceiver() {
  static bool prepared = false;
  if (!prepared) {
    prepared = true;
    std::string error;
    const std::string dir = "fuzz-receiver-" + std::to_string(getpid());
    if (!sim::prepareReceiver(dir, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::abort();
    }
    sim::attachLinkedPlugin(reinterpret_cast<void*>(&TAP_Main),
                            reinterpret_cast<void*>(&TAP_EventHandler), &evlSysLib);
  }
  resetPlugin();
}

void fuzzPutFile(const std::string& receiverPath, const std::string& content) {
  sim::writeDiskFile(receiverPath, content);
}
