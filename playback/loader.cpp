// checkPlayback: from the played (or named) recording to a loaded, processed
// record set and a selected programme. Its steps live beside it: naming
// (loader_names.cpp), the record source (record_source.cpp), scanning and
// selection (loader_select.cpp).
#include "playback/loader.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/mman.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "config/settings.h"
#include "core/globals.h"
#include "core/logging.h"
#include "platform/syslib.h"
#include "platform/tap_api.h"
#include "playback/evlg_processing.h"
#include "playback/inf_header.h"
#include "playback/loader_internal.h"
#include "playback/positions.h"
#include "support/dirstack.h"
#include "support/files.h"
#include "support/inf_data.h"
#include "support/inf_data_file.h"
#include "support/paths.h"
#include "support/plugin_files.h"
#include "support/text_copy.h"
#include "support/time.h"

using namespace loader;

namespace {

// The answers of checkPlayback, and "go on" for a step that did not decide.
constexpr int kNotLoaded = 0;
constexpr int kLoaded = 1;
constexpr int kGoOn = -1;

// The player's state, logged, and the flags a new load starts from.
void readPlayer(LoadRun& run) {
  dword state = 0, subState = 0;
  TAP_GetState(&state, &subState);
  LogPrintf(2, "State = %ld, Sub-State = %ld.", static_cast<long>(state),
            static_cast<long>(subState));
  if (gCheckOnly != 0)
    LogPrintf(2, "Performing EVLG test for TAP [0x%08lx].",
              static_cast<unsigned long>(static_cast<dword>(gExternalRSVP)));
  gPausedFlag = 0;
  gPlayInode = 0;
  gRecFlag = 0;
  gEvlgErrorRecords = 0;
  const int playResult = TAP_Hdd_GetPlayInfo(&run.play);
  LogPrintf(2,
            "GetPlayInfo returned %d, playMode = %d, trickMode = %d. current/total block %ld/%ld.",
            playResult, run.play.playMode, run.play.trickMode,
            static_cast<long>(run.play.currentBlock), static_cast<long>(run.play.totalBlock));
}

// The recording's `.inf` and the names derived from it; false when nothing is
// played and no recording of the live channel is made.
bool namePlayedRecording(LoadRun& run) {
  // The `.inf` of the recording.
  const bool nothingPlayed =
      run.play.playMode == PLAYMODE_None || run.play.playMode == PLAYMODE_TempPlaying;
  if (nothingPlayed && gExternalCommand == 0) {
    if (!findLiveRecording()) {
      LogWriteEntry(2, "Exit, not playing.");
      return false;
    }
    copyText(run.playedPath, sizeof run.playedPath, gINFfullName);
  } else {
    HDD_GetAbsolutePathByTypeFile(wordToPtr<const TYPE_File>(run.play.file), run.playedPath);
  }

  gPausedFlag = run.play.trickMode == TRICKMODE_Pause && run.play.currentBlock != 0
                    ? static_cast<int>(run.play.currentBlock)
                    : 0;

  if (gExternalCommand != 0) {
    nameExternalRecording();
  } else {
    copyText(gINFfullName, sizeof gINFfullName, run.playedPath);
    gPlayInode = static_cast<dword>(HDD_GetInodeByFileName(gINFfullName));
    LogPrintf(3, "Current playback INF found in '%s'.", gINFfullName);
  }

  if (run.play.playMode == PLAYMODE_Playing || run.play.playMode == PLAYMODE_RecPlaying)
    gPlayingFlag = gExternalCommand == 0 || std::strcmp(run.playedPath, gINFfullName) == 0 ? 1 : 0;
  else
    gPlayingFlag = 0;
  LogPrintf(3, "File to use is '%s'.", gINFfullName);

  deriveNames();
  gPreStopFlag = gPopDownFlag = gStoppingFlag = cfgMenuFlag = gConfigActive = 0;
  LogPrintf(2, "iNode = %ld, MPG = '%s'.", static_cast<long>(gPlayInode), gMPGfullName);
  LogPrintf(3, "INF = '%s', DIR = '%s'.", gINFfileName, gMPGLocation);
  return true;
}

// Looks for the archive block; decides the load early for a check (loaded) or
// a silent archive request (refused) that finds one.
int lookForArchiveBlock() {
  // An archive block in the `.inf` takes precedence over the EVLG file.
  gHasArchive = gHideArchive = 0;
  LogWriteEntry(3, "Looking for EVLGARCHIVE data within the INF.");
  infDataOpenErrno = 0;
  if (infData_isAvail(gINFfullName, kEvlgArchiveName, &gEvlgMemSize)) {
    gHideArchive = gHasArchive = 1;
    LogPrintf(2, "Found %ld bytes of EVLGARCHIVE data in '%s'.", static_cast<long>(gEvlgMemSize),
              gINFfullName);
  } else if (infDataOpenErrno != 0 && infDataOpenErrno != ENOENT) {
    // The `.inf` is there but cannot be opened: whether it holds a block is
    // unknown. The guide and the checks take the EVLG file, as for a recording
    // without one; archiving is not offered and an archive request is refused,
    // so that a block that may be there (with remembered starts the EVLG file
    // lacks) is not replaced.
    LogPrintf(1, "ERROR - Unable to open '%s' to look for EVLGARCHIVE data, ERRNO = %d.",
              gINFfullName, infDataOpenErrno);
    gHideArchive = 1;
    if (gSilentArchiveFlag != 0) {
      gSilentArchiveStatus = 20;
      return kNotLoaded;
    }
  } else {
    LogPrintf(3, "  No EVLGARCHIVE data found in '%s'.", gINFfullName);
  }
  if (gCheckOnly != 0 && gHasArchive != 0) {
    LogWriteEntry(3, "  Got sufficient data for playback check, abandoning checkPlayback(A).");
    return kLoaded;
  }
  if (gSilentArchiveFlag != 0 && gHasArchive != 0) {
    gSilentArchiveStatus = 19;
    LogWriteEntry(3,
                  "  External archive request found existing EVLGARCHIVE, abandoning "
                  "checkPlayback(C).");
    return kNotLoaded;
  }
  return kGoOn;
}

// The recording header and the recording's times; false without a `.inf`.
bool readRecordingTimes(LoadRun& run) {
  if (!readInfHeader()) {
    LogWriteEntry(2, "ERROR - checkPlayback: Current playback file does not have an INF file.");
    LogPrintf(2, "'%s'.", gINFfullName);
    return false;
  }
  run.recordingStart = infStartTime(gINFrec);
  gDisplayStartTime = gDisplayEndTime = run.recordingStart;
  gDisplayDuration = 0;
  run.recordingEnd = AddTime(run.recordingStart, infDurationMinutes(gINFrec));
  gINFEndTime = run.recordingEnd;
  {
    char start[32], channel[kInfChannelNameSize + 1];
    copyText(start, sizeof start, TimeFormat(run.recordingStart, 0, 4));
    infChannelName(gINFrec, channel);
    LogPrintf(2, "INF start = %s, end = %s, duration = %d, position = %ld.", start,
              TimeFormat(run.recordingEnd, 0, 4), infDurationMinutes(gINFrec),
              static_cast<long>(infSavedPosition(gINFrec)));
    LogPrintf(2, "    channel = '%s'.", channel);
  }
  return true;
}

// The records, from the EVLG file or the archive block, validated.
bool loadRecords() {
  if (gHasArchive == 0) {
    LogWriteEntry(3, "  Loading data from EVLG.");
    if (!mapEvlgFile()) {
      LogWriteEntry(2, "  Current playback file does not have an EVLG.");
      return false;
    }
  } else {
    LogWriteEntry(3, "  Loading data from archive.");
    if (!loadArchive()) return false;
  }
  return validateRecords();
}

// Processes the records, scans them, and selects the programme to show (or
// answers a silent archive request).
int finishLoad(LoadRun& run) {
  // The same pass the tests and the fuzzer run; validation was logged above.
  bool processed = false;
  evlgProcessArea(gEvlgMemMap, gEvlgMemSize, run.recordingStart, run.recordingEnd, &processed);
  if (processed && evlgSource == EvlgSource::File) {
    // The marks of the pass stay in the mapping; the next load makes them again.
    const int synced = sys().msync(gEvlgMemMap, gEvlgMemSize, MS_SYNC);
    if (synced != 0)
      LogPrintf(1, "ERROR - Unable to write the EVLG records back, msync = %d.", synced);
  }

  run.playbackTime = playbackTime(run);
  scanRecords(run);
  checkRecordingSlots(run);

  if (gSilentArchiveFlag != 0) {
    if (gHideArchive != 0) {
      LogWriteEntry(2,
                    "External archive request for recording-in-progress, abandoning "
                    "checkPlayback(D).");
      gSilentArchiveStatus = 20;
      // Nobody would release the records after a refusal: release them here.
      releaseEvlgRecords();
      return kNotLoaded;
    }
    return kLoaded;
  }

  selectCurrent(run);
  if (gSilentLoad == 0) {
    if (loaderOpenOverlay != nullptr) loaderOpenOverlay();
  } else {
    gSilentLoad = 0;
  }
  return kLoaded;
}

}  // namespace

int checkPlayback() {
  // Records left from an earlier load belong to nobody any more.
  releaseEvlgRecords();

  LoadRun run{};
  run.firstCovered = -1;
  readPlayer(run);
  if (!namePlayedRecording(run)) return kNotLoaded;
  const int archiveAnswer = lookForArchiveBlock();
  if (archiveAnswer != kGoOn) return archiveAnswer;
  if (!readRecordingTimes(run) || !loadRecords()) return kNotLoaded;
  if (gCheckOnly != 0) {
    LogWriteEntry(3, "Got sufficient data for playback check, abandoning checkPlayback(B).");
    releaseEvlgRecords();
    return kLoaded;
  }
  return finishLoad(run);
}
