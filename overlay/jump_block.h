// Where in a recording a programme's start or end lies, in blocks: a
// proportional estimate from the recording's total, or an interpolation over
// the block positions and recorded seconds that the event records carry.
#pragma once

#include "capture/event_record.h"
#include "platform/tap_types.h"

/// The proportional estimate: `totalBlocks` x whole minutes from `recStart` to
/// `target` / `durationMinutes`, in unsigned 32-bit arithmetic (the product
/// wraps). 0 when the duration is 0. Logs "  Default block = %ld." at level 3.
dword jumpDefaultBlock(dword totalBlocks, dword recStart, dword target, word durationMinutes);

/// The block for a target `seconds` after the recording start, interpolated
/// between the records around it (`count` records from `records`, deleted ones
/// included). Falls back to `defaultBlock` when the target lies at or before
/// the first record or beyond the last, when a rate would divide by zero, or
/// when the result is 0. Logs each step at level 2.
dword jumpInterpolatedBlock(const EventRecord* records, int count, dword seconds,
                            dword defaultBlock);
