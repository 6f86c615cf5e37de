/*
 * Defines the program-wide flags declared in core/globals.h, logs them on demand and puts every
 * base service back to its load-time state. Each flag starts at zero except gChasePlaySlot, whose
 * -1 means no recorder slot. resetCoreState chains the flag reset with the log, scheduler and
 * key-handler resets so that a test can begin from a fresh plug-in.
 */
#include "core/core_state.h"

#include <cstdio>
#include <initializer_list>

#include "core/globals.h"
#include "core/logging.h"

int gDisplayActive, gConfigActive, gPopDownFlag, gPopDownTimer, gStoppingFlag, gPreStopFlag;
int gExternalCommand, gExternalRSVP, gExternalPopup, gPlaybackFlag, gCheckOnly;
int gSilentArchiveFlag, gSilentArchiveStatus, gSilentLoad, gHasArchive, gHideArchive;
int gPlayingFlag, gPausedFlag, gRecFlag, gExternalMedia, gAUToppyFlag, gAUEPGFlag;
int gCronRec, gCronHouse, cfgMenuFlag;
int gChasePlaySlot = -1;

int dumpGlobalFlags(const char* location) {
  LogPrintf(3, "Showing global flags at '%s'.  gExternalCommand = %d, gHasArchive = %d.", location,
            gExternalCommand, gHasArchive);
  // gPausedFlag is an int but is printed through %ld, so it is widened to long to match the
  // format.
  LogPrintf(3, "  gPlayingFlag = %d, gPausedFlag = %ld, gRecFlag = %d, gDisplayActive = %d.",
            gPlayingFlag, static_cast<long>(gPausedFlag), gRecFlag, gDisplayActive);
  LogPrintf(3, "  gExternalPopup = %d, gChasePlaySlot = %d, gHasArchive = %d, gHideArchive = %d.",
            gExternalPopup, gChasePlaySlot, gHasArchive, gHideArchive);
  LogPrintf(3,
            "  gCheckOnly = %d, gExternalMedia = %d. gSilentArchiveFlag = %d, gConfigActive = %d.",
            gCheckOnly, gExternalMedia, gSilentArchiveFlag, gConfigActive);
  LogPrintf(3, "  gAUToppyFlag = %d, gAUEPGFlag = %d, gSilentLoad = %d.", gAUToppyFlag, gAUEPGFlag,
            gSilentLoad);
  return 1;
}

void resetGlobalFlags() {
  // The list holds pointers, so the loop writes the globals themselves; a flag added to the
  // declarations above stays unreset unless it is added here too.
  for (int* flag : {&gDisplayActive,       &gConfigActive, &gPopDownFlag,     &gPopDownTimer,
                    &gStoppingFlag,        &gPreStopFlag,  &gExternalCommand, &gExternalRSVP,
                    &gExternalPopup,       &gPlaybackFlag, &gCheckOnly,       &gSilentArchiveFlag,
                    &gSilentArchiveStatus, &gSilentLoad,   &gHasArchive,      &gHideArchive,
                    &gPlayingFlag,         &gPausedFlag,   &gRecFlag,         &gExternalMedia,
                    &gAUToppyFlag,         &gAUEPGFlag,    &gCronRec,         &gCronHouse,
                    &cfgMenuFlag}) {
    *flag = 0;
  }
  // Set apart because the loop writes only zeros.
  gChasePlaySlot = -1;
}

void resetCoreState() {
  resetGlobalFlags();
  resetLogging();
  resetCron();
  resetKeyHandler();
}
