// checkPlayback: from the played (or named) recording to a loaded, processed
// record set and a selected programme.
#include "playback/loader.h"

#include <fcntl.h>
#include <sys/mman.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "capture/plugin_files.h"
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
#include "support/paths.h"
#include "support/time.h"

namespace {

constexpr char kDataFilesDir[] = "/mnt/hd/DataFiles/";
constexpr int kPlaybackSlots = 4;
constexpr int kNoRetainedRecord = 9999;
constexpr std::size_t kMountPrefix = 7;  // "/mnt/hd"

// What one run of checkPlayback works with beyond the program-wide state.
struct LoadRun {
  TYPE_PlayInfo play;
  char playedPath[kPathSize];  // path carried by the played file's handle; empty when none
  dword recordingStart;
  dword recordingEnd;  // E: start + duration minutes, or the chase-play slot's end
  dword playbackTime;  // T
  int firstCovered;    // first record held completely by the recording, or -1
};

// At most `length` characters of `text` into `destination` (`size` bytes),
// cut to fit, always terminated.
void copyPrefix(char* destination, std::size_t size, const char* text, std::size_t length) {
  std::size_t n = strnlen(text, length);
  if (n > size - 1) n = size - 1;
  std::memmove(destination, text, n);
  destination[n] = '\0';
}

void copyText(char* destination, std::size_t size, const char* source) {
  copyPrefix(destination, size, source, size);
}

// Appends `text` to the terminated `destination` (`size` bytes), cut to fit.
void appendText(char* destination, std::size_t size, const char* text) {
  const std::size_t used = strnlen(destination, size);
  if (used < size) copyPrefix(destination + used, size - used, text, size - used);
}

// `a` + `b` + `c` + `d` into `destination`, cut to fit.
void joinText(char* destination, std::size_t size, const char* a, const char* b, const char* c,
              const char* d = "") {
  destination[0] = '\0';
  for (const char* part : {a, b, c, d}) appendText(destination, size, part);
}

// "/mnt/hd/DataFiles/" + a slot's file name + ".inf".
void slotInfPath(const TYPE_RecInfo& info, char* destination, std::size_t size) {
  std::snprintf(destination, size, "%s%.*s.inf", kDataFilesDir,
                static_cast<int>(strnlen(info.fileName, sizeof info.fileName)), info.fileName);
}

// Nothing is played: the recording of the live channel, if a slot makes one.
bool findLiveRecording() {
  int svcType = 0, svcNum = 0;
  TAP_Channel_GetCurrent(&svcType, &svcNum);
  bool found = false;
  for (int slot = 0; slot < kPlaybackSlots; slot++) {
    TYPE_RecInfo info{};
    TAP_Hdd_GetRecInfo(static_cast<byte>(slot), &info);
    if ((info.recType == 1 || info.recType == 2) && info.svcType == svcType &&
        info.svcNum == svcNum) {
      slotInfPath(info, gINFfullName, sizeof gINFfullName);
      gRecFlag = 1;
      gPlayInode = static_cast<dword>(HDD_GetInodeByFileName(gINFfullName));
      found = true;
    }
  }
  return found;
}

// The `.inf` named by an external request.
void nameExternalRecording() {
  LogPrintf(2, "External filename = '%s' '%s'.", gExternalDirectory, gExternalFileName);
  gPlaybackDirectory[0] = '\0';
  if (std::strncmp(gExternalDirectory, "/DataFiles", 10) == 0) {
    copyText(gPlaybackDirectory, sizeof gPlaybackDirectory, gExternalDirectory);
    gExternalMedia = 0;
    joinText(gINFfullName, sizeof gINFfullName, kMountPoint, gExternalDirectory, "/",
             gExternalFileName);
  } else {
    gExternalMedia = 1;
    joinText(gINFfullName, sizeof gINFfullName, gExternalDirectory, "/", gExternalFileName);
    if (std::strncmp(gExternalDirectory, "/mnt/hd/DataFiles", 17) == 0) {
      copyText(gPlaybackDirectory, sizeof gPlaybackDirectory, gExternalDirectory + kMountPrefix);
      gExternalMedia = 0;
    }
  }
  gPlayInode = gExternalInode;
}

// gMPGfullName, gINFfileName, gMPGfileName and gMPGLocation from gINFfullName.
void deriveNames() {
  const std::size_t length = strnlen(gINFfullName, sizeof gINFfullName);
  copyPrefix(gMPGfullName, sizeof gMPGfullName, gINFfullName, length >= 4 ? length - 4 : 0);
  const char* slash = std::strrchr(gINFfullName, '/');
  copyText(gINFfileName, sizeof gINFfileName, slash != nullptr ? slash + 1 : gINFfullName);
  const std::size_t fileLength = std::strlen(gINFfileName);
  copyPrefix(gMPGfileName, sizeof gMPGfileName, gINFfileName, fileLength >= 8 ? fileLength - 8 : 0);
  const std::size_t dirLength =
      slash != nullptr ? static_cast<std::size_t>(slash - gINFfullName) : 0;
  if (dirLength > kMountPrefix)
    copyPrefix(gMPGLocation, sizeof gMPGLocation, gINFfullName + kMountPrefix,
               dirLength - kMountPrefix);
  else
    gMPGLocation[0] = '\0';
}

// Reads the recording header; false when the `.inf` cannot be opened.
bool readInfHeader() {
  const int fd = sys().open(gINFfullName, O_RDONLY, 0);
  if (fd < 0) return false;
  std::memset(gINFrec, 0, sizeof gINFrec);
  std::size_t got = 0;
  while (got < sizeof gINFrec) {
    const std::int64_t n = sys().read(fd, gINFrec + got, sizeof gINFrec - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  sys().close(fd);
  return true;
}

// Opens and maps the recording's EVLG file shared and writable. A file that
// cannot be mapped counts as missing. An empty file is held without a mapping,
// so that validation reports it as empty.
bool mapEvlgFile() {
  char path[kPluginFilePathSize];
  pluginFilePath(path, sizeof path, gPlayInode, ".EVLG");
  const int fd = sys().open(path, O_RDWR, 0);
  if (fd < 0) return false;
  EvlStat st{};
  if (sys().fstat(fd, &st) != 0 || st.size < 0 || st.size > 0xFFFFFFFFLL) {
    sys().close(fd);
    return false;
  }
  void* map = nullptr;
  if (st.size > 0) {
    map = sys().mmap(nullptr, static_cast<std::uint64_t>(st.size), PROT_READ | PROT_WRITE,
                     MAP_SHARED, fd, 0);
    if (map == MAP_FAILED) {
      sys().close(fd);
      return false;
    }
  }
  evlgSource = EvlgSource::File;
  gEvlgMemHandle = fd;
  gEvlgMemSize = static_cast<dword>(st.size);
  gEvlgMemMap = static_cast<byte*>(map);
  gEvlgMemPointer = static_cast<EventRecord*>(map);
  return true;
}

// Reads the archive block into a new buffer; false when it gives no data.
bool loadArchive() {
  HDD_TAP_PushDir();
  TAP_Hdd_ChangeDir(gMPGLocation);
  dword size = 0;
  byte* data = nullptr;
  const int rc = infData_Get(gINFfullName, kEvlgArchiveName, &size, &data);
  HDD_TAP_PopDir();
  if (rc == 0 || data == nullptr) {
    LogPrintf(3, "  Unable to load data from archive. Size = %ld, return code = %d.",
              static_cast<long>(size), rc);
    if (data != nullptr) TAP_MemFree(data);
    gHideArchive = 1;
    gHasArchive = 0;
    return false;
  }
  evlgSource = EvlgSource::Archive;
  gEvlgMemSize = size;
  gEvlgMemMap = data;
  gEvlgMemPointer = reinterpret_cast<EventRecord*>(data);
  LogPrintf(3, "  Loaded %ld EVLG records from archive.",
            static_cast<long>(size / kEvlgRecordSize));
  return true;
}

// Validates the held record area, with the loader's messages; on failure the
// set is released.
bool validateRecords() {
  const EvlgCheck check = evlgValidate(gEvlgMemMap, gEvlgMemSize);
  bool valid = check == kEvlgValid;
  if (check == kEvlgInvalidSize) {
    LogPrintf(2, "EVLG found with invalid file size (%lu).",
              static_cast<unsigned long>(gEvlgMemSize));
  } else {
    gEvlgMemRecs = static_cast<int>(gEvlgMemSize / kEvlgRecordSize);
    gEvlgErrorRecords = gEvlgMemRecs;
    LogPrintf(2, "EVLG records = %d.", gEvlgMemRecs);
    if (check == kEvlgEmpty) {
      LogWriteEntry(2, "EVLG found with zero records.");
    } else {
      gINFfirstRec = kNoRetainedRecord;
      gINFcurrentRec = -1;
      gDisplayLCN = -1;
      std::memset(gDisplayChannelName, 0, sizeof gDisplayChannelName);
      const EventRecord& first = gEvlgMemPointer[0];
      const EventRecord& last = gEvlgMemPointer[gEvlgMemRecs - 1];
      if (check == kEvlgCorrupted) {
        // The record starts are shown as far as the magic goes: a damaged
        // record need not hold a NUL anywhere near.
        LogPrintf(2, "First or last EVLG record invalid.  Possible corrupted file. [%.4s]/[%.4s].",
                  first.magic, last.magic);
      } else if (check == kEvlgUnsupportedVersion) {
        LogPrintf(2,
                  "Current playback file has an unsupported version (%d) of the EVLG file. "
                  "Current = %d.",
                  first.database_version, kEvlgVersion);
      }
    }
  }
  if (!valid) releaseEvlgRecords();
  return valid;
}

// The playback time T: where in the recording the user is, as a dword time.
dword playbackTime(const LoadRun& run) {
  if (gExternalCommand != 0) {
    EvlStat st{};
    const std::int64_t size = sys().stat(gMPGfullName, &st) == 0 ? st.size : 0;
    const std::int64_t blocks = gBlockFactor > 0 ? size / gBlockFactor : 0;
    gTotalBlocksFromFileSize = static_cast<dword>(blocks);
    const dword seconds = blockToSeconds(infSavedPosition(), gTotalBlocksFromFileSize);
    return AddTime(run.recordingStart, static_cast<int>(seconds / 60));
  }
  if (gRecFlag != 0) return 0;  // a live recording, nothing played: no record contains it
  // Without a total the position is the recording's start; a current block
  // beyond the total counts as the end. 64-bit, so long recordings do not wrap.
  const dword total = run.play.totalBlock;
  if (total == 0) return run.recordingStart;
  const dword current = run.play.currentBlock < total ? run.play.currentBlock : total;
  const std::uint64_t minutes = static_cast<std::uint64_t>(infDurationMinutes()) * current / total;
  return AddTime(run.recordingStart, static_cast<int>(minutes));
}

void logRecord(int i, const EventRecord& r) {
  char stamp[32], start[32], end[32], effective[40] = "";
  copyText(stamp, sizeof stamp, TimeFormat(r.record_timestamp, 0, 4));
  copyText(start, sizeof start, TimeFormat(r.starttime, 0, 4));
  copyText(end, sizeof end, TimeFormat(r.endtime, 0, 4));
  if (r.effectiveend != 0 && r.effectiveend != r.endtime)
    std::snprintf(effective, sizeof effective, " [%s]", TimeFormat(r.effectiveend, 0, 4));
  LogPrintf(2,
            "Found event %d. Seq = %d, dbVer = %d, Stamp = %s:%02d, RecSec = %lu, RecBlocks = %lu.",
            i, static_cast<int>(r.sequence), r.database_version, stamp, r.record_seconds,
            static_cast<unsigned long>(r.recordedsec), static_cast<unsigned long>(r.blocks));
  LogPrintf(2, "  '%.32s' / '%.256s'.", r.chname, r.name);
  LogPrintf(2, "  Event ID = 0x%04x, tz = %d, dur = %d, del = %d, nextRec = %d. ", r.eventid,
            r.timezone, r.duration, r.deleted, static_cast<int>(r.nextrecord));
  LogPrintf(2, "  Start = %s, End = %s%s, Parental = %d, source = %d, genre = %02X.", start, end,
            effective, r.parental, r.sourceflag, r.genre);
  LogPrintf(2,
            "  LCN = %d, Sat = 0x%04x, Net = 0x%04x, TSID = 0x%04x, SvcID = 0x%04x, SvcType = %d, "
            "SvcNum = %d.",
            r.lcn, r.satindex, r.networkid, r.tsid, r.serviceid, r.servicetype,
            static_cast<int>(r.servicenum));
  LogPrintf(2, "  SatFlag = 0x%02x, SatPosition = 0x%04x", r.satflag, r.satposition);
}

// One pass over all records: the time axis, the record under T, the first
// retained record, the channel, and the first record held completely.
void scanRecords(LoadRun& run) {
  char infChannel[kInfChannelNameSize + 1];
  infChannelName(infChannel);
  const bool logEach = mValLogging >= 2 && gSilentArchiveFlag == 0;
  for (int i = 0; i < gEvlgMemRecs; i++) {
    const EventRecord& r = gEvlgMemPointer[i];
    if (logEach) logRecord(i, r);
    const bool kept = r.deleted == 0;
    if (kept && r.starttime < gDisplayStartTime) gDisplayStartTime = r.starttime;
    if (kept && r.endtime > gDisplayEndTime) gDisplayEndTime = r.endtime;
    if (gINFcurrentRec == -1 && kept && r.starttime <= run.playbackTime &&
        run.playbackTime <= r.endtime)
      gINFcurrentRec = i;
    if (kept && i < gINFfirstRec) gINFfirstRec = i;
    if (gDisplayLCN == -1 && std::strncmp(r.chname, infChannel, sizeof r.chname) == 0) {
      gDisplayLCN = r.lcn;
      copyPrefix(gDisplayChannelName, sizeof gDisplayChannelName, r.chname,
                 strnlen(r.chname, sizeof r.chname));
    }
    if (run.firstCovered == -1 && kept && run.recordingStart <= r.starttime &&
        r.endtime <= run.recordingEnd) {
      run.firstCovered = i;
      LogPrintf(2, "checkPlayback: First completely covered event is %d.", i);
    }
  }
}

// Whether a recorder slot still records the recording: chase play, or simply
// a recording in progress, which must not be archived.
void checkRecordingSlots(LoadRun& run) {
  gChasePlaySlot = -1;
  for (int slot = 0; slot < kPlaybackSlots; slot++) {
    TYPE_RecInfo info{};
    TAP_Hdd_GetRecInfo(static_cast<byte>(slot), &info);
    char slotInf[kPathSize];
    slotInfPath(info, slotInf, sizeof slotInf);
    if (run.play.playMode == PLAYMODE_RecPlaying && info.svcType == run.play.svcType &&
        info.svcNum == run.play.svcNum && std::strcmp(slotInf, gINFfullName) == 0) {
      gHideArchive = 1;
      gChasePlaySlot = slot;
      // Only the recording's end moves; gINFEndTime stays the `.inf`'s E, and
      // the overlay greys what lies behind it.
      setInfDurationMinutes(info.duration);
      run.recordingEnd = AddTime(info.startTime, info.duration);
      LogPrintf(2, "Chaseplay Start = %s, ", TimeFormat(info.startTime, 0, 1));
      LogPrintf(2, "  End = %s, ", TimeFormat(run.recordingEnd, 0, 1));
      LogPrintf(2, "  Duration = %d, file = %.128s.", info.duration, info.fileName);
      if (run.recordingEnd > gDisplayEndTime) gDisplayEndTime = run.recordingEnd;
      gDisplayDuration = TimeDiff(gDisplayStartTime, gDisplayEndTime);
    }
    const std::size_t nameLength = strnlen(info.fileName, sizeof info.fileName);
    if (info.recType != 0 && std::strncmp(info.fileName, gINFfileName, nameLength) == 0)
      gHideArchive = 1;
  }
}

void selectCurrent(const LoadRun& run) {
  if (gDisplayLCN == -1) infChannelName(gDisplayChannelName);
  if (run.recordingEnd > gDisplayEndTime) gDisplayEndTime = run.recordingEnd;
  if (gINFcurrentRec == -1) gINFcurrentRec = gINFfirstRec;
  // A recording that began in the tail of an earlier programme opens on the
  // first programme it holds completely.
  if (gINFcurrentRec == gINFfirstRec && run.firstCovered >= 0 && run.firstCovered > gINFcurrentRec)
    gINFcurrentRec = run.firstCovered;
  gINFcurrentRecTime = gINFcurrentRec;
  LogPrintf(3, "checkPlayback: gDisplayStartTime = %s.", TimeFormat(gDisplayStartTime, 0, 4));
  LogPrintf(3, "checkPlayback: gDisplayEndTime = %s.", TimeFormat(gDisplayEndTime, 0, 4));
  LogPrintf(2, "checkPlayback: Current selected event = %d.", gINFcurrentRec);
  dumpGlobalFlags("Leaving checkPlayback");
}

}  // namespace

int checkPlayback() {
  // Records left from an earlier load belong to nobody any more.
  releaseEvlgRecords();

  LoadRun run{};
  run.firstCovered = -1;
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

  // The `.inf` of the recording.
  const bool nothingPlayed =
      run.play.playMode == PLAYMODE_None || run.play.playMode == PLAYMODE_TempPlaying;
  if (nothingPlayed && gExternalCommand == 0) {
    if (!findLiveRecording()) {
      LogWriteEntry(2, "Exit, not playing.");
      return 0;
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

  // An archive block in the `.inf` takes precedence over the EVLG file.
  gHasArchive = gHideArchive = 0;
  LogWriteEntry(3, "Looking for EVLGARCHIVE data within the INF.");
  if (infData_isAvail(gINFfullName, kEvlgArchiveName, &gEvlgMemSize)) {
    gHideArchive = gHasArchive = 1;
    LogPrintf(2, "Found %ld bytes of EVLGARCHIVE data in '%s'.", static_cast<long>(gEvlgMemSize),
              gINFfullName);
  } else {
    LogPrintf(3, "  No EVLGARCHIVE data found in '%s'.", gINFfullName);
  }
  if (gCheckOnly != 0 && gHasArchive != 0) {
    LogWriteEntry(3, "  Got sufficient data for playback check, abandoning checkPlayback(A).");
    return 1;
  }
  if (gSilentArchiveFlag != 0 && gHasArchive != 0) {
    gSilentArchiveStatus = 19;
    LogWriteEntry(3,
                  "  External archive request found existing EVLGARCHIVE, abandoning "
                  "checkPlayback(C).");
    return 0;
  }

  if (!readInfHeader()) {
    LogWriteEntry(2, "ERROR - checkPlayback: Current playback file does not have an INF file.");
    LogPrintf(2, "'%s'.", gINFfullName);
    return 0;
  }
  run.recordingStart = infStartTime();
  gDisplayStartTime = gDisplayEndTime = run.recordingStart;
  gDisplayDuration = 0;
  run.recordingEnd = AddTime(run.recordingStart, infDurationMinutes());
  gINFEndTime = run.recordingEnd;
  {
    char start[32], channel[kInfChannelNameSize + 1];
    copyText(start, sizeof start, TimeFormat(run.recordingStart, 0, 4));
    infChannelName(channel);
    LogPrintf(2, "INF start = %s, end = %s, duration = %d, position = %ld.", start,
              TimeFormat(run.recordingEnd, 0, 4), infDurationMinutes(),
              static_cast<long>(infSavedPosition()));
    LogPrintf(2, "    channel = '%s'.", channel);
  }

  if (gHasArchive == 0) {
    LogWriteEntry(3, "  Loading data from EVLG.");
    if (!mapEvlgFile()) {
      LogWriteEntry(2, "  Current playback file does not have an EVLG.");
      return 0;
    }
  } else {
    LogWriteEntry(3, "  Loading data from archive.");
    if (!loadArchive()) return 0;
  }

  if (!validateRecords()) return 0;
  if (gCheckOnly != 0) {
    LogWriteEntry(3, "Got sufficient data for playback check, abandoning checkPlayback(B).");
    releaseEvlgRecords();
    return 1;
  }

  // The same pass the tests and the fuzzer run; validation was logged above.
  bool processed = false;
  evlgProcessArea(gEvlgMemMap, gEvlgMemSize, run.recordingStart, run.recordingEnd, &processed);
  if (processed && evlgSource == EvlgSource::File) sys().msync(gEvlgMemMap, gEvlgMemSize, MS_SYNC);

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
      return 0;
    }
    return 1;
  }

  selectCurrent(run);
  if (gSilentLoad == 0) {
    if (loaderOpenOverlay != nullptr) loaderOpenOverlay();
  } else {
    gSilentLoad = 0;
  }
  return 1;
}
