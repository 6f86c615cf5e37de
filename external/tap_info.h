// A plug-in's identification read from the sections of its file (little-endian
// ELF32): id, build date, name, author, description and version.
#pragma once

#include "platform/tap_types.h"

struct tTAPInfo {
  dword id;               ///< "._tap_id"
  dword date;             ///< build date from "._tap_etcinfo" as MJD, 0 when absent
  char name[64];          ///< "._tap_program_name"
  char author[64];        ///< "._tap_author_name"
  char description[128];  ///< "._tap_description"
  char version[64];       ///< "._tap_program_version"
};

/// Reads `size` bytes at `offset` of the plug-in file into `destination`; 1
/// when all of them were read.
using TapInfoRead = int (*)(void* context, dword offset, void* destination, dword size);

/// Fills `info` from the ELF sections reached through `read`, a file of
/// `fileSize` bytes; no read reaches past `fileSize`. Texts longer than their
/// fields are cut and always NUL-terminated. 1 when at least the id was read.
int tapInfoFromElf(TapInfoRead read, void* context, dword fileSize, tTAPInfo* info);

/// tapInfoFromElf on the plug-in file `path` (a firmware or Linux path).
int HDD_TAP_GetInfo(const char* path, tTAPInfo* info);
