// Named binary blocks (infData blocks) behind the firmware's data in a
// recording's .inf file, so that they travel with the recording. The path is a
// firmware or Linux path, absolute or relative to the plug-in's current
// directory; a missing file is never created. Names are at most 255 bytes and
// compared case-sensitively. Layout and chain rules: docs/inf-blocks.md.
#pragma once

#include "platform/tap_types.h"
#include "support/inf_data_file.h"

/// 1 when the block `NameTag` exists. Once the file is open, `*PayloadSize`
/// (optional) is set to 0 and then to the block's payload size when found.
int infData_isAvail(const char* infFileName, const char* NameTag, dword* PayloadSize);

/// Reads the block `NameTag`: 1 when it exists, its payload size into
/// `*PayloadSize` (optional) and, when non-zero, a new buffer holding the
/// payload into `*Data` (required: 0 without touching the file when null).
/// The caller owns the buffer and frees it with TAP_MemFree. When no memory is
/// left the result is still 1, with the size and a null buffer; a failed read
/// gives 0. Both outputs are 0/null on every other failure.
int infData_Get(const char* infFileName, const char* NameTag, dword* PayloadSize, byte** Data);

/// Stores `PayloadSize` bytes of `Data` as the block `NameTag`, last in the
/// chain, replacing every earlier block of that name; a file shorter than
/// 512,000 bytes is zero-extended first. 1 when written. 0 for an empty or too
/// long name, a file that cannot be opened, or a failed write or replacement
/// (the file is then left as it was); also 0 when a non-zero size comes with a
/// null `Data` (an empty block is stored all the same). The data is copied.
int infData_Set(const char* infFileName, const char* NameTag, dword PayloadSize, const void* Data);

/// Removes the first block `NameTag` and moves the later blocks down; 1 when
/// removed. 0 when there is none, or when memory to move a later block is
/// missing (the file is then left as it was) or a write fails.
int infData_Delete(const char* infFileName, const char* NameTag);
