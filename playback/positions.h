// Conversions between positions in the played recording: blocks to seconds
// from the recording's start (interpolated between the blocks and seconds at
// which the records were written), and seconds to the programme covering them.
#pragma once

#include "platform/tap_types.h"

/// Seconds from the recording's start at `block`, interpolated in single
/// precision between the records' (`blocks`, `recordedsec`) anchors; beyond
/// the last record towards (`totalBlocks`, the recording's duration, or the
/// seconds recorded so far during chase play). Needs gINFrec read; works with
/// or without records loaded. Never divides by zero: between two anchors of
/// equal blocks or seconds it answers the lower anchor's seconds.
dword blockToSeconds(dword block, dword totalBlocks);

/// Index of the first record not flagged deleted whose span contains the
/// moment `seconds` after the recording's start (start inclusive, end
/// exclusive); -1 when none or when no records are loaded.
int returnEventFromSeconds(int seconds);
