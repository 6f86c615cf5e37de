// Housekeeping: removes the plug-in's files of recordings that have been
// deleted. The hard link "%010d.INF" keeps a recording's ".inf" alive; once
// the firmware has removed the recording, the link is the inode's last name
// (link count 1), and the link, the EVLG file and the archive flag go.
#pragma once

#include "platform/tap_types.h"

/// The scheduler callback: runs Housekeeping and returns 0 (keep the frequency).
dword performHousekeeping();

/// Removes the link, "%010d.EVLG" and "%010d.ARCH" of every "%010d.INF" in
/// the plug-in folder whose link count is 1; returns 0. Leaves the firmware's
/// current directory in the plug-in folder (or where the walk to it stopped).
int Housekeeping();
