// The recording monitor: on every scheduler run it looks at recorder slots
// 0-3, finds the event running on each recorded service and has a record
// written when a recording starts, when its event changes and at forced
// intervals; a slot that stops recording is closed. The choices it makes are
// described in docs/capture.md.
#pragma once

#include "capture/epg_info.h"
#include "platform/tap_records.h"
#include "platform/tap_types.h"
#include "support/recfiles.h"

/// Recorder slots the monitor scans (its tables have kMaxRecSlots entries).
constexpr int kScannedRecSlots = 4;

/// First byte of a saved RecInfo whose slot is idle.
constexpr byte kSlotIdle = 0xFF;

/// The event of each slot's last record.
extern EPGInfo savedEvent[kMaxRecSlots];
/// Each slot's RecInfo at that time; recType kSlotIdle: the slot is idle.
extern TYPE_RecInfo savedRecs[kMaxRecSlots];
/// Records written for each slot's current recording (the last sequence used).
extern int savedEventCount[kMaxRecSlots];
/// Inode of each slot's current recording's ".inf" (names its EVLG file); 0 none.
extern int savedInode[kMaxRecSlots];
/// Tick at which each slot's next forced record is due; 0 none.
extern dword slotNextForced[kMaxRecSlots];

/// Archives the recording of an inode when it has ended in a slot ("AutoArchive"
/// on): installed at start-up, so the monitor needs no knowledge of archiving;
/// null: nothing is archived.
extern int (*monitorAutoArchive)(int inode);

/// Marks every slot idle: saved event and RecInfo zeroed with the idle marker,
/// counters, inodes and forced ticks 0 (a start-up step).
void clearRecordingSlots();

/// The scheduler callback: one scan of the recorder slots. Returns 0 (keep
/// the registered frequency).
dword listRecordings();

/// 0 when `current` shows nothing new against the slot's `saved` event;
/// otherwise the reason: -7 forced record due (the next one is scheduled
/// here), -1 start, -2 end, -3 duration, -4 name, -5 description,
/// -6 extended text differs. An event without start time is never new.
int EPG_hasEventChanged(const EPGInfo* current, const EPGInfo* saved, int slot);
