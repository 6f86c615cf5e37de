/*
 * Loads a plug-in shared object once its ELF sections and header check out, binds its
 * system-library table to the simulator, and keeps its TAP_Main and event handler in the global
 * Receiver. The calls run in order: loadPlugin, or attachLinkedPlugin for a plug-in linked into
 * this program, then startPlugin, then deliverEvent for each event, and unloadPlugin at the end.
 * Every call into the plug-in first selects table slot 0 through _curTapTask and raises
 * Receiver::inPlugin while it runs.
 */
#include "sim/plugin.h"

#include <dlfcn.h>

#include <filesystem>

#include "platform/syslib.h"
#include "sim/disk.h"
#include "sim/elf_sections.h"
#include "sim/fw_files.h"
#include "sim/receiver.h"
#include "sim/recorder.h"
#include "sim/tap_table.h"

namespace sim {

namespace {

using TapMain = int (*)();
using EventHandler = dword (*)(dword, dword, dword);
using TapInit = void (*)(void**);

// The plug-in table slot this plug-in occupies; startPlugin and deliverEvent select it before
// calling in.
constexpr int kEvlogueSlot = 0;

}  // namespace

bool openPluginFile(const std::string& path, PluginFile* file, std::string* error) {
  ElfFile elf;
  if (!readElfSections(path, &elf, error)) return false;
  // Every identification block must be present with exactly its listed size before the file is
  // loaded at all.
  for (const IdentBlock& block : kIdentBlocks) {
    auto it = elf.sections.find(block.section);
    if (it == elf.sections.end()) {
      *error = path + " is not a plug-in: it has no " + block.section + " section";
      return false;
    }
    if (it->second.size != block.size) {
      *error = path + ": section " + block.section + " has " + std::to_string(it->second.size) +
               " bytes instead of " + std::to_string(block.size);
      return false;
    }
  }
  std::string header;
  if (!readElfSection(elf, "._tap_header", &header, error)) return false;
  if (header.compare(0, 8, "TFAPMIPS") != 0) {
    *error = path + ": the plug-in header does not begin with TFAPMIPS";
    return false;
  }
  // RTLD_NOW resolves every symbol at load, so an unresolved one fails here rather than on a later
  // call.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    *error = std::string("cannot load ") + path + ": " + dlerror();
    return false;
  }
  auto* sysLib = dlsym(handle, "evlSysLib");
  auto init = reinterpret_cast<TapInit>(dlsym(handle, "__TAP_Init_"));
  if (sysLib == nullptr || init == nullptr) {
    *error = path + ": the entry __TAP_Init_ or the system-library table is not exported";
    dlclose(handle);
    return false;
  }
  void* entries[2] = {nullptr, nullptr};
  // The initialisation entry fills entries[0] with TAP_Main and entries[1] with the event handler.
  init(entries);
  attachSysLib(static_cast<EvlSysLib*>(sysLib));
  file->handle = handle;
  file->tapMain = entries[0];
  file->eventHandler = entries[1];
  return true;
}

bool loadPlugin(const std::string& path, std::string* error) {
  PluginFile file;
  if (!openPluginFile(path, &file, error)) return false;
  receiver().handle = file.handle;
  std::error_code ec;
  // If the absolute path cannot be formed, the plug-in table is given the path as it was passed.
  const auto absolute = std::filesystem::absolute(path, ec);
  attachLinkedPlugin(file.tapMain, file.eventHandler, dlsym(file.handle, "evlSysLib"),
                     ec ? path : absolute.string());
  return true;
}

void attachLinkedPlugin(void* tapMain, void* eventHandler, void* sysLibTable,
                        const std::string& tapFile) {
  Receiver& r = receiver();
  attachSysLib(static_cast<EvlSysLib*>(sysLibTable));
  r.tapMain = tapMain;
  r.eventHandler = eventHandler;
  r.resident = false;
  r.exited = false;
  tapSlotOpen(kEvlogueSlot);
  if (!tapFile.empty())
    tapSlotInstall(kEvlogueSlot, eventHandler, "/mnt/hd/ProgramFiles/Evlogue.tap", tapFile);
}

bool startPlugin() {
  Receiver& r = receiver();
  if (r.tapMain == nullptr) return false;
  _curTapTask = kEvlogueSlot;
  r.inPlugin = true;
  // A nonzero return from TAP_Main keeps the plug-in resident; zero makes deliverEvent pass every
  // event by.
  r.resident = reinterpret_cast<TapMain>(r.tapMain)() != 0;
  r.inPlugin = false;
  return r.resident;
}

dword deliverEvent(dword event, dword param1, dword param2) {
  recorderCatchUp();  // the recorders have kept recording up to this tick
  Receiver& r = receiver();
  // Without a resident handler the event passes through, and param1 comes back unchanged.
  if (!r.resident || r.exited || r.eventHandler == nullptr) return param1;
  _curTapTask = kEvlogueSlot;
  auto handler = reinterpret_cast<EventHandler>(r.eventHandler);
  r.inPlugin = true;
  const dword result = handler(event, param1, param2);
  // Events the plug-in asked the firmware to generate arrive next, in order.
  while (!r.generated.empty() && !r.exited) {
    const PendingEvent next = r.generated.front();
    r.generated.pop_front();
    // Answers to generated events are dropped; events that these handlers generate are appended
    // and delivered by the same loop.
    handler(next.event, next.param1, next.param2);
  }
  r.inPlugin = false;
  return result;
}

void unloadPlugin() {
  Receiver& r = receiver();
  // Open files are closed first, then the library; exited is left as it was.
  closeAllFiles();
  if (r.handle != nullptr) dlclose(r.handle);
  r.handle = r.tapMain = r.eventHandler = nullptr;
  r.resident = false;
}

}  // namespace sim
