// The record writer: one EPGInfo seen on a recording becomes one EventRecord
// appended to the recording's EVLG file. The first record of a recording also
// ties its ".inf" to the plug-in folder with a hard link and, with automatic
// archiving on, leaves the archive flag file beside it.
#pragma once

#include "capture/epg_info.h"
#include "platform/tap_types.h"
#include "support/plugin_files.h"

/// Appends the record of `event` to "%010d.EVLG" (named by `inode`, the
/// recording's ".inf" inode), with `recordedSeconds` and `blocks` as the
/// position in the recording and the sequence *counter + 1. With `infName`
/// (the ".inf"'s Linux path) the hard link "%010d.INF" is made first unless it
/// exists, and with it the flag "%010d.ARCH" when automatic archiving is on.
/// Returns 0 and advances *counter when the record is on disk; -1 otherwise
/// (no start or end time, inode 0, the link or the write failed), *counter
/// unchanged.
int saveEventInfo(int inode, dword recordedSeconds, dword blocks, int* counter, const char* infName,
                  EPGInfo event);
