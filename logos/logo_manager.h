// The logo manager: finds a channel's logo graphic for the guide's header in
// "Logo.cache" (rebuilt from the logo files of the style folders when missing
// or damaged), by logo name or by channel ID through the list "Logos.lil".
// Graphics are read on first use and kept until LogoManager_Cleanup.
#pragma once

#include <cstdint>

#include "logos/logo_cache_format.h"
#include "logos/logo_names.h"
#include "platform/tap_records.h"

/// Progress and error reports: (code, value) as listed in docs/logos.md.
using LogoManagerCallback = void (*)(int code, int value);

extern LogoCacheRecord* LogoManager_LogoData;  ///< the index, TAP_MemAlloc'd; null when none
extern int LogoManager_NrLogos;                ///< records in the index
extern int LogoManager_LUTInitialized;         ///< 1: the index is loaded
extern LogoManagerCallback LogoManager_CB;     ///< may be null

/// Stores `callback` and prepares the index: the logo folders made, the index
/// loaded (the cache rebuilt first when missing or damaged). Does nothing more
/// when the index is loaded and the cache still exists. The firmware's
/// current directory is kept.
void LogoManager_Initialize(LogoManagerCallback callback);

/// The graphic of the logo `name` in `style`, `size`, `aspect`, ready for
/// TAP_Osd_PutGd; null when there is none.
TYPE_GrData* LogoManager_GetLogoByLogoName(const char* name, int style, int size, int aspect);

/// The same for a channel, through its logo name in "Logos.lil".
TYPE_GrData* LogoManager_GetLogoByChannelID(std::uint64_t channelId, int style, int size,
                                            int aspect);

/// Frees every loaded graphic and the index; the next lookup loads it again.
void LogoManager_Cleanup();

// Inside the logo manager.

/// Reports to the stored callback, when there is one.
void logoReport(int code, int value);

/// Rebuilds "Logo.cache" from the logo files of every style and aspect folder.
/// 1 when a cache was written. The current directory changes.
int logoCacheRebuild();

/// "/mnt/hd/ProgramFiles/Settings/Logos/" + name, cut to `size` bytes.
void logoLinuxPath(char* destination, dword size, const char* name);
