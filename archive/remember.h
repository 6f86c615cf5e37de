// Remembered start positions: the block where the user paused playback at a
// programme's real start, kept in the programme's record (`startblock`) in the
// EVLG file or in the recording's "EVLGARCHIVE" block, where the jump to the
// programme goes from then on. See docs/archive-and-remember.md.
#pragma once

#include "platform/tap_types.h"

/// Green key on the guide overlay: asks whether to remember (or update, or
/// forget) the selected programme's start, on a key level of its own.
int keypressRemember(dword key, dword state, dword number);
/// The question's keys: Left and Right move between its buttons (stopping at
/// the first and the last), OK acts on the chosen one, Exit changes nothing.
/// Each closes or keeps the box as the question needs. When the change
/// cannot be written, OK puts up a box that says so (OK or Exit closes it).
int keypressRememberLeft(dword key, dword state, dword number);
int keypressRememberRight(dword key, dword state, dword number);
int keypressRememberOK(dword key, dword state, dword number);
int keypressRememberExit(dword key, dword state, dword number);

/// Acts on the answer `button` (0 remember, 1 nothing, 2 forget); the
/// write-back's result, 0 for "nothing" or an unknown button.
int rememberAnswer(int button);

/// The selected record's `startblock` = gPausedFlag, written back; the
/// write-back's result (0 when no record is selected).
int rememberLocation();
/// The selected record's `startblock` = 0, written back; as rememberLocation.
int forgetLocation();

/// Writes the loaded record set back to where it came from: the shared
/// mapping of the EVLG file synchronously (msync's result, 0 on success), or
/// the whole set as the recording's "EVLGARCHIVE" block (infData_Set's
/// result, 1 when written). When the block cannot be written the `.inf`
/// keeps its earlier block; the change stays in the loaded records.
int syncEvlgToDisk();
/// Whether `result` of syncEvlgToDisk (or of rememberLocation/forgetLocation)
/// means the records reached the disk, for the source they were loaded from.
bool syncSucceeded(int result);
