// The dialogs' program-wide state: the remembered button (archive_state.cpp,
// declared in archive/message_box.h).
#pragma once

/// No box, no buttons (fresh plug-in); the toolkit's calls stay as they are.
void resetDialogState();

/// Puts the archive's state back to a fresh load.
void resetArchiveState();
