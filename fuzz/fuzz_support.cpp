/*
 * Prepares a simulated receiver once per process in a scratch folder, attaches the linked plug-in
 * freshly reset, and after each input restarts the receiver and attaches the plug-in again. A
 * static flag makes preparation run at most once; any failure prints its error and aborts.
 */
#include "fuzz/fuzz_support.h"

#include <sys/stat.h>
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
#include "support/plugin_files.h"

namespace {

[[noreturn]] void die(const std::string& error) {
  std::fprintf(stderr, "%s\n", error.c_str());
  std::abort();
}

// The linked plug-in attached to the receiver, in the state of a fresh load.
void attachPlugin() {
  sim::attachLinkedPlugin(reinterpret_cast<void*>(&TAP_Main),
                          reinterpret_cast<void*>(&TAP_EventHandler), &evlSysLib);
  resetPlugin();
}

// Prepares the receiver and the plug-in on the first call.
void prepareOnce() {
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  std::string error;
  // The process id in the folder name keeps the disks of parallel fuzz processes apart.
  const std::string dir = "fuzz-receiver-" + std::to_string(getpid());
  if (!sim::prepareReceiver(dir, &error)) die(error);
  attachPlugin();
}

}  // namespace

FuzzReceiverInput::FuzzReceiverInput() {
  prepareOnce();
}

FuzzReceiverInput::~FuzzReceiverInput() {
  std::string error;
  // A restart drops the plug-in, so it is attached and reset again here.
  if (!sim::restartReceiver(&error)) die(error);
  attachPlugin();
}

void fuzzReceiverOnce() {
  prepareOnce();
}

void fuzzEmptyLogs() {
  static const std::string logs[] = {
      sim::hostPath("/mnt/hd/ProgramFiles/Settings/QZLib.log"),
      sim::hostPath(std::string("/mnt/hd") + kPluginLogFolder + "/Evlogue.log")};
  for (const std::string& log : logs) {
    struct stat st;
    // Only existing, non-empty logs are truncated; the files themselves stay, and the truncate
    // result is deliberately ignored.
    if (::stat(log.c_str(), &st) == 0 && st.st_size > 0) (void)!::truncate(log.c_str(), 0);
  }
}

void fuzzPutFile(const std::string& receiverPath, const std::string& content) {
  sim::writeDiskFile(receiverPath, content);
}
