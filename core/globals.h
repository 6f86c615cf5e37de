// Program-wide flags through which the plug-in's parts coordinate. All are
// touched only on the firmware's plug-in thread.
#pragma once

#include "platform/tap_types.h"

extern int gDisplayActive;        ///< the guide overlay is on screen
extern int gConfigActive;         ///< the configuration screen is open
extern int gPopDownFlag;          ///< close protocol: 0 idle, 1 wait for Info release, 2 next event
extern int gPopDownTimer;         ///< tick at which a close with gPopDownFlag 1 started waiting
extern int gStoppingFlag;         ///< playback must be stopped once the overlay has gone
extern int gPreStopFlag;          ///< a stop has been requested from the overlay
extern int gExternalCommand;      ///< the current overlay or check was started by another plug-in
extern int gExternalRSVP;         ///< identifier of the plug-in that must be answered
extern int gExternalPopup;        ///< the overlay was opened by an external pop-up request
extern int gPlaybackFlag;         ///< the overlay started playback of the recording itself
extern int gCheckOnly;            ///< load and check records only, show nothing
extern int gSilentArchiveFlag;    ///< archive preparation without display
extern int gSilentArchiveStatus;  ///< ... and its result
extern int gSilentLoad;           ///< records are being loaded for the web handler
extern int gHasArchive;           ///< the loaded records came from the archive block
extern int gHideArchive;          ///< the archive key is not offered in the overlay
extern int gPlayingFlag;          ///< the named recording is being played
extern int gPausedFlag;           ///< block at which playback is paused (0: not paused)
extern int gRecFlag;              ///< nothing played; the recording records the live channel
extern int gChasePlaySlot;        ///< recorder slot still recording the played file, -1 none
extern int gExternalMedia;        ///< the named directory lies outside the recordings tree
extern int gAUToppyFlag;          ///< the firmware is the Australian variant
extern int gAUEPGFlag;            ///< reported only; nothing sets it
extern int gCronRec;              ///< scheduler slot of the recording monitor
extern int gCronHouse;            ///< scheduler slot of housekeeping
extern int cfgMenuFlag;           ///< configuration screen opened from the overlay

/// Logs every flag at level 3, headed by the caller's location; returns 1.
int dumpGlobalFlags(const char* location);
