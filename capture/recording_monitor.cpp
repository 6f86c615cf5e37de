#include "capture/recording_monitor.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "capture/capture_state.h"
#include "capture/event_writer.h"
#include "config/settings.h"
#include "core/firmware_screen.h"
#include "core/logging.h"
#include "platform/syslib.h"
#include "platform/tap_api.h"
#include "support/files.h"
#include "support/paths.h"
#include "support/time.h"

EPGInfo savedEvent[kMaxRecSlots];
TYPE_RecInfo savedRecs[kMaxRecSlots];
int savedEventCount[kMaxRecSlots];
int savedInode[kMaxRecSlots];
dword slotNextForced[kMaxRecSlots];
int (*monitorAutoArchive)(int inode) = nullptr;

namespace {

constexpr char kDataFiles[] = "/mnt/hd/DataFiles/";
constexpr char kTimeshiftFile[] = "__temprec__.ts";
constexpr dword kSubStateNoScan = 0x5C;
constexpr int kMaxTuners = 4;

constexpr dword kTicksPerMinute = 6000;
// The first forced record follows the start record after two minutes; when
// an event nears its end the last one is written two minutes before it.
constexpr dword kFirstForcedTicks = 2 * kTicksPerMinute;
constexpr dword kNextForcedTicks = 20 * kTicksPerMinute;
constexpr int kShortEventMinutes = 31;

// A due tick of 0 would read as "none".
dword dueTick(dword tick) {
  return tick != 0 ? tick : 1;
}

void markIdle(int slot) {
  std::memset(&savedEvent[slot], 0, sizeof savedEvent[slot]);
  std::memset(&savedRecs[slot], 0, sizeof savedRecs[slot]);
  savedRecs[slot].recType = kSlotIdle;
  savedEventCount[slot] = 0;
  savedInode[slot] = 0;
  slotNextForced[slot] = 0;
}

bool slotIdle(int slot) {
  return savedRecs[slot].recType == kSlotIdle;
}

// The ended recording of `slot` archived when "AutoArchive" is on.
void archiveEnded(int slot) {
  if (monitorAutoArchive != nullptr) monitorAutoArchive(savedInode[slot]);
}

// The slot no longer records: its recording is closed once (and archived when
// configured), and the slot is idle again.
void stopRecording(int slot) {
  LogPrintf(2, "Recording '%s' in slot %d stopped after %d events.", savedEvent[slot].name, slot,
            savedEventCount[slot]);
  if (mValAutoArchive) {
    LogPrintf(2, "Activating auto 'Prepare for Archive' on stop, slot %d.", slot);
    archiveEnded(slot);
  }
  markIdle(slot);
}

// The slot records another recording than the one it followed: the earlier
// one has ended there and is let go without a stop line (archived when
// configured).
void replaceRecording(int slot) {
  if (mValAutoArchive) {
    LogPrintf(2, "Activating auto 'Prepare for Archive' on inode change, slot %d.", slot);
    archiveEnded(slot);
  }
  markIdle(slot);
}

void logStartEnd(const EPGInfo& event) {
  char start[32], end[32];
  std::snprintf(start, sizeof start, "%s", TimeFormat(event.starttime, 0, 4));
  std::snprintf(end, sizeof end, "%s", TimeFormat(event.endtime, 0, 4));
  LogPrintf(2, "  Start = %s, End = %s, eventID = [0x%08x], parental = %d, genre = %02X.", start,
            end, static_cast<unsigned>(event.eventid), event.parental, event.genre);
}

void logScanHeader(dword state, dword subState) {
  if (mValLogging < 4) return;
  LogWriteEntry(4, "Triggering listRecordings.");
  LogPrintf(4, "listRecordings: State = %ld, Sub-State = %ld, InfoBox = %d.",
            static_cast<long>(state), static_cast<long>(subState), isInfoBoxVisible());
  dword heap = 0, freeHeap = 0, available = 0;
  TAP_MemInfo(&heap, &freeHeap, &available);
  LogPrintf(4, "Heap size = %ldk, Free Heap = %ldk, Available Heap = %ldk.  Free Pool = %ld.",
            static_cast<long>(heap / 1024), static_cast<long>(freeHeap / 1024),
            static_cast<long>(available / 1024), static_cast<long>(EPGInfo_GetNrFreeEntries()));
}

// Blocks recorded so far: the media file's size in whole blocks.
dword recordedBlocks(const char* mediaPath) {
  std::uint64_t size = 0;
  if (!HDD_GetFileSizeAndInode(mediaPath, nullptr, &size) || size == 0 || gBlockFactor <= 0)
    return 0;
  return static_cast<dword>(static_cast<std::int64_t>(size) / gBlockFactor);
}

// Whether `rec` still describes the recording the slot follows: same file
// name and same start.
bool sameRecording(int slot, const TYPE_RecInfo& rec) {
  return !slotIdle(slot) && savedRecs[slot].startTime == rec.startTime &&
         std::strncmp(savedRecs[slot].fileName, rec.fileName, sizeof rec.fileName) == 0;
}

// The inode of the recording's ".inf". When it cannot be read, a slot that
// still records the recording it follows keeps that inode, so a passing
// failure neither ends the recording nor starts another; a slot whose
// recording changed has no recording to follow (0) until the inode can be
// read, so that no record lands in the earlier recording's file.
int infInode(int slot, const TYPE_RecInfo& rec, const char* infPath) {
  EvlStat st{};
  if (sys().stat(infPath, &st) == 0) return static_cast<int>(static_cast<std::uint32_t>(st.inode));
  LogPrintf(2, "ERROR - listRecordings: Unable to get inode of INF file '%s'.", infPath);
  return sameRecording(slot, rec) ? savedInode[slot] : 0;
}

void scanRecordingSlot(int slot, const TYPE_RecInfo& rec) {
  // EPGInfo_FindCurrent zeroes EPGData first, found or not.
  EPGInfo_FindCurrent(rec.svcType, rec.svcNum, &EPGData);
  EPGInfo_Free();
  if (mValLogging >= 4) {
    char start[8];
    std::snprintf(start, sizeof start, "%s", TimeFormat(EPGData.starttime, 0, 1));
    LogPrintf(4, "  Slot %d: EPGInfo Event Name = '%s', %s - %s.", slot, EPGData.name, start,
              TimeFormat(EPGData.endtime, 0, 1));
  }
  if (EPGData.servicetype != rec.svcType || EPGData.servicenum != rec.svcNum) {
    if (EPGData.starttime != 0)
      LogPrintf(4, "  ** Incorrect SvcType/SvcNum detected: %d/%d, %d/%d.",
                static_cast<int>(EPGData.servicetype), rec.svcType,
                static_cast<int>(EPGData.servicenum), rec.svcNum);
    EPGData.servicetype = rec.svcType;
    EPGData.servicenum = rec.svcNum;
  }

  char mediaPath[sizeof kDataFiles + sizeof rec.fileName];
  std::snprintf(mediaPath, sizeof mediaPath, "%s%s", kDataFiles, rec.fileName);
  const dword blocks = recordedBlocks(mediaPath);
  char infPath[sizeof mediaPath + 4];
  std::snprintf(infPath, sizeof infPath, "%s.inf", mediaPath);
  const int inode = infInode(slot, rec, infPath);

  // Another recording in a slot that still follows one: the earlier one has
  // ended, and is let go here once.
  if (inode != savedInode[slot] && savedInode[slot] != 0) replaceRecording(slot);
  const bool isNew = inode != 0 && EPGData.starttime != 0 &&
                     (inode != savedInode[slot] || (slotIdle(slot) && rec.startTime != 0));
  if (isNew) {
    LogPrintf(2, "New recording '%s' started in slot %d.", EPGData.name, slot);
    logStartEnd(EPGData);
    std::memcpy(&savedEvent[slot], &EPGData, sizeof EPGData);
    savedRecs[slot] = rec;
    savedInode[slot] = inode;
    savedEventCount[slot] = 0;
    slotNextForced[slot] = dueTick(TAP_GetTick() + kFirstForcedTicks);
    saveEventInfo(inode, rec.secondsRecorded, blocks, &savedEventCount[slot], infPath, EPGData);
  }
  // A slot whose recording could not be taken on (no inode, no event yet)
  // has nothing to compare with.
  if (slotIdle(slot)) return;
  if (EPG_hasEventChanged(&EPGData, &savedEvent[slot], slot) == 0) return;
  LogPrintf(2, "Event '%s' in slot %d changed to '%s'. %d events.", savedEvent[slot].name, slot,
            EPGData.name, savedEventCount[slot]);
  logStartEnd(EPGData);
  std::memcpy(&savedEvent[slot], &EPGData, sizeof EPGData);
  savedRecs[slot] = rec;
  saveEventInfo(savedInode[slot], rec.secondsRecorded, blocks, &savedEventCount[slot], nullptr,
                EPGData);
}

}  // namespace

void clearRecordingSlots() {
  for (int slot = 0; slot < kMaxRecSlots; slot++) markIdle(slot);
}

dword listRecordings() {
  dword state = 0, subState = 0;
  TAP_GetState(&state, &subState);
  logScanHeader(state, subState);
  if (subState == kSubStateNoScan) return 0;

  int tvServices = 0, radioServices = 0;
  TAP_Channel_GetTotalNum(&tvServices, &radioServices);
  if (mValLogging >= 4) {
    int type = 0, number = 0;
    TAP_Channel_GetCurrent(&type, &number);
    LogPrintf(4, "  Current channel type = %d, number = %d.", type, number);
  }

  for (int slot = 0; slot < kScannedRecSlots; slot++) {
    TYPE_RecInfo rec;
    std::memset(&rec, 0, sizeof rec);
    TAP_Hdd_GetRecInfo(static_cast<byte>(slot), &rec);
    rec.fileName[sizeof rec.fileName - 1] = '\0';
    LogPrintf(4,
              "  Slot %d: recType = %d, svcType = %d, svcNum = %d, tuner = %d, recSec = %ld, "
              "file = '%s'.",
              slot, rec.recType, rec.svcType, rec.svcNum, rec.tuner,
              static_cast<long>(rec.secondsRecorded), rec.fileName);
    // The time-shift buffer counts among the recording types; its service
    // number is put out of range so that it is never followed.
    int serviceNumber = rec.svcNum;
    if (std::strcmp(rec.fileName, kTimeshiftFile) == 0) serviceNumber = tvServices + 10;
    const bool recording = serviceNumber < tvServices && rec.tuner < kMaxTuners &&
                           (rec.recType == 1 || rec.recType == 2);
    if (recording) {
      scanRecordingSlot(slot, rec);
    } else if (!slotIdle(slot)) {
      stopRecording(slot);
    }
  }
  return 0;
}

int EPG_hasEventChanged(const EPGInfo* current, const EPGInfo* saved, int slot) {
  if (current == nullptr || saved == nullptr || current->starttime == 0) return 0;
  if (slot >= 0 && slot < kMaxRecSlots && slotNextForced[slot] != 0 &&
      tickReached(TAP_GetTick(), slotNextForced[slot])) {
    LogPrintf(3, "Forcing an EVLG record to be written for slot %d.", slot);
    slotNextForced[slot] = 0;
    const long remaining = TimeDiff(Now(nullptr), current->endtime);
    LogPrintf(3, "  Event in slot %d has %ld minutes remaining.", slot, remaining);
    if (remaining >= 3 && remaining <= 19) {
      LogPrintf(3, "  Scheduling forced write for %ld minutes on slot %d.", remaining - 2, slot);
      slotNextForced[slot] = dueTick(
          TAP_GetTick() + static_cast<dword>(remaining) * kTicksPerMinute - kFirstForcedTicks);
    } else if (current->duration >= kShortEventMinutes) {
      LogPrintf(3, "  Scheduling forced write for 20 minutes on slot %d.", slot);
      slotNextForced[slot] = dueTick(TAP_GetTick() + kNextForcedTicks);
    }
    return -7;
  }
  if (current->starttime != saved->starttime) return -1;
  if (current->endtime != saved->endtime) return -2;
  if (current->duration != saved->duration) return -3;
  if (std::memcmp(current->name, saved->name, sizeof current->name) != 0) return -4;
  if (std::memcmp(current->description, saved->description, sizeof current->description) != 0)
    return -5;
  if (std::memcmp(current->text, saved->text, sizeof current->text) != 0) return -6;
  return 0;
}

void resetRecordingMonitor() {
  std::memset(savedEvent, 0, sizeof savedEvent);
  std::memset(savedRecs, 0, sizeof savedRecs);
  std::memset(savedEventCount, 0, sizeof savedEventCount);
  std::memset(savedInode, 0, sizeof savedInode);
  std::memset(slotNextForced, 0, sizeof slotNextForced);
  monitorAutoArchive = nullptr;
}
