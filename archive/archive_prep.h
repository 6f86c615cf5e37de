// Archive preparation: the records of a recording copied into its own `.inf`
// as the block "EVLGARCHIVE", so that they travel with the recording. By hand
// from the guide overlay (yellow key), automatically when a recording ends
// with "AutoArchive" on, and at start-up for the flag files "%010d.ARCH" still
// pending. See docs/archive-and-remember.md.
#pragma once

#include "platform/tap_types.h"

/// Copies the loaded record set into the loaded recording's `.inf` (block
/// "EVLGARCHIVE", replacing an earlier one) and removes the flag file of
/// `inode` whatever the copy gave. 1 when the block was written, else 0.
int copyEvlgToINF(int inode);

/// Loads the records of the recording whose `.inf` is linked as "%010d.INF"
/// of `inode` without showing anything and archives them. 0 when they were
/// loaded (copied or not); -1 while the overlay or the configuration screen is
/// up, when the recording is already archived or still recording, or when
/// nothing could be loaded (the flag file then stays for the next start-up);
/// -2 for inode 0.
int autoArchive(int inode);

/// Archives every recording with a flag file in the plug-in folder; leaves
/// the firmware's current directory in that folder.
void archiveCleanUp();

/// Yellow key on the guide overlay: asks whether to prepare the recording
/// for archive, on a key level of its own.
int keypressPrepareArchive(dword key, dword state, dword number);
/// Left or Right in the question: the other button, and OK bound to what it does.
int keypressPrepareArchiveMove(dword key, dword state, dword number);
/// OK on "Yes": the copy, then a box with its outcome.
int keypressArchiveProcess(dword key, dword state, dword number);
/// Exit, OK on "No", or OK on the outcome: the box and its level go and the
/// overlay is drawn again.
int keypressArchiveDoneOK(dword key, dword state, dword number);
