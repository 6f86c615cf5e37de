// The one backward pass over a recording's records that flags duplicates and
// records outside the recording, chains the retained ones in index order and
// cuts overlapping events at the next event's start. It works on any record
// area (a shared mapping of the EVLG file, an archive copy, a test buffer).
#pragma once

#include <cstdint>

#include "capture/event_record.h"
#include "platform/tap_types.h"

/// True when the area has not been through the pass since its last append:
/// its last record's `nextrecord` is -1. `count` must be at least 1.
bool evlgNeedsProcessing(const EventRecord* records, int count);

/// Runs the pass over `count` (>= 1) records against the recording's span
/// [`recordingStart`, `recordingEnd`] (dword times): rewrites `deleted`,
/// `nextrecord` and `effectiveend` of every record but the last, and the last
/// record's `nextrecord`. Returns the index of the first retained record.
int evlgProcessDuplicates(EventRecord* records, int count, dword recordingStart,
                          dword recordingEnd);

/// A record area as the loader treats it after mapping: validated
/// (evlgValidate) and, when valid and due, processed. The result is the
/// validation outcome; `*processed` (may be null) tells whether the pass ran.
/// `data` must be aligned for EventRecord.
EvlgCheck evlgProcessArea(void* data, std::uint64_t size, dword recordingStart, dword recordingEnd,
                          bool* processed);
