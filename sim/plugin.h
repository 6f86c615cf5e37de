// Loading the plug-in file and delivering firmware events to it.
#pragma once

#include <string>

#include "platform/tap_ident_blocks.h"
#include "platform/tap_types.h"

namespace sim {

/// The identification blocks a plug-in file must carry, with their sizes (the
/// table in platform/tap_ident_blocks.h).
using IdentBlock = TapIdentBlock;
inline constexpr const TapIdentBlock (&kIdentBlocks)[kIdentBlockCount] = kTapIdentBlocks;

/// A plug-in file loaded with dlopen and initialised.
struct PluginFile {
  void* handle = nullptr;
  void* tapMain = nullptr;
  void* eventHandler = nullptr;
};

/// Checks the identification blocks of `path`, loads it with dlopen, points its
/// system library at the simulated disk and calls its initialisation entry.
bool openPluginFile(const std::string& path, PluginFile* file, std::string* error);

/// Checks the identification blocks of `path`, loads it with dlopen, points its
/// system library at the simulated disk and calls its initialisation entry.
bool loadPlugin(const std::string& path, std::string* error);

/// For a plug-in linked into this program: attach the disk and take the entry
/// points; with `tapFile` the plug-in table names that file as Evlogue's
/// ("/mnt/hd/ProgramFiles/Evlogue.tap"), so that other plug-ins find its id.
void attachLinkedPlugin(void* tapMain, void* eventHandler, void* sysLibTable,
                        const std::string& tapFile = {});

/// Calls TAP_Main; true when the plug-in stays resident.
bool startPlugin();

/// Delivers one event, then every event the firmware generated meanwhile.
/// Returns the plug-in's answer to the first; `param1` when it is not resident.
dword deliverEvent(dword event, dword param1, dword param2);

/// Unloads the peer plug-in EvloguePeer.tap, if one was loaded (a fresh receiver).
void peerReset();

/// Unloads the plug-in (dlclose) and forgets its entry points.
void unloadPlugin();

}  // namespace sim
