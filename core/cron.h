// The timed-event scheduler: up to ten callbacks run on idle events when their
// tick has come, periodically or once. All times are firmware ticks (1/100 s).
#pragma once

#include "platform/tap_types.h"

/// A scheduled callback. Its result: 0 keeps the entry's frequency, 0xFFFFFFFF
/// (-1) unregisters the entry, any other value is the interval to the next run
/// (the stored frequency stays).
using CronCallback = dword (*)();

constexpr int kCronEntries = 10;

struct CronEntry {
  dword active;           ///< 1 while registered, 0 when free
  dword next;             ///< tick at which the callback is next due
  CronCallback callback;  ///< called with no arguments
  sdword frequency;       ///< interval in ticks; negative: run once
};

extern CronEntry cronTable[kCronEntries];
extern sdword cronItemCount;  ///< number of active entries
extern sdword cronInit;       ///< 0 until the table has been cleared the first time

extern sdword mFreqScan;   ///< interval of the recording monitor, from mValScan
extern sdword mFreqHouse;  ///< interval of housekeeping, from mValHouse

/// Takes the lowest free entry and returns its index 0-9; -1 when the table is
/// full, `frequency` is 0 or `callback` is null. The first run is at `firstTick`,
/// or (when `firstTick` is 0) at the current tick plus |frequency|.
int cronRegisterEvent(sdword frequency, dword firstTick, CronCallback callback);

/// Replaces frequency and next tick of an active entry; 1, or 0 for an index
/// outside 0-9, an inactive entry or a frequency of 0 (nothing changes).
int cronModifyEvent(int index, sdword frequency, dword next);

/// Copies frequency and next tick of an active entry into the non-null
/// pointers; 1, or 0 for an index outside 0-9 or an inactive entry.
int cronGetEvent(int index, sdword* frequency, dword* next);

/// Frees every entry and marks the table initialised.
void cronUnregisterAllEvents();

/// Runs every due callback in index order and schedules its next run on the
/// first multiple of its interval that lies in the future (missed runs are
/// skipped). Called on every idle event.
void cronEventHandler();

/// Moves the recording monitor (gCronRec) and housekeeping (gCronHouse) to
/// mFreqScan and mFreqHouse, counting the next run from the last one; call
/// after calculateFreq (config/settings.h). Logs each change, or its failure for an inactive entry.
void cronApplyFrequencies();
