// Scanning the loaded records and selecting the programme to show: the
// playback time, the time axis, chase play and the first covered programme.
#include <cstdio>
#include <cstring>

#include "config/settings.h"
#include "core/globals.h"
#include "core/logging.h"
#include "platform/syslib.h"
#include "platform/tap_api.h"
#include "playback/inf_header.h"
#include "playback/loader.h"
#include "playback/loader_internal.h"
#include "playback/positions.h"
#include "support/files.h"
#include "support/text_copy.h"
#include "support/time.h"

namespace loader {

// The playback time T: where in the recording the user is, as a dword time.
dword playbackTime(const LoadRun& run) {
  if (gExternalCommand != 0) {
    EvlStat st{};
    const std::int64_t size = sys().stat(gMPGfullName, &st) == 0 ? st.size : 0;
    const std::int64_t blocks = gBlockFactor > 0 ? size / gBlockFactor : 0;
    gTotalBlocksFromFileSize = static_cast<dword>(blocks);
    const dword seconds = blockToSeconds(infSavedPosition(gINFrec), gTotalBlocksFromFileSize);
    return AddTime(run.recordingStart, static_cast<int>(seconds / 60));
  }
  if (gRecFlag != 0) return 0;  // a live recording, nothing played: no record contains it
  // Without a total the position is the recording's start; a current block
  // beyond the total counts as the end. 64-bit, so long recordings do not wrap.
  const dword total = run.play.totalBlock;
  if (total == 0) return run.recordingStart;
  const dword current = run.play.currentBlock < total ? run.play.currentBlock : total;
  const std::uint64_t minutes =
      static_cast<std::uint64_t>(infDurationMinutes(gINFrec)) * current / total;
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
  infChannelName(gINFrec, infChannel);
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
      setInfDurationMinutes(gINFrec, info.duration);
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
  if (gDisplayLCN == -1) infChannelName(gINFrec, gDisplayChannelName);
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

}  // namespace loader
