/*
 * Runs the overlay's jump and stop keys. keypressNewJumpTo takes the selected record and aims at
 * its start time, or at its end when gJumpEndFlag is 1. For a recording named by another plug-in
 * it may first start playback. The block comes from, in order: the record's remembered start
 * block, block 0 when the target lies before the recording, a proportional default, or an
 * interpolation over the loaded records when the last one carries a block count. totalBlocks
 * settles the total, and moveTo unpauses and then repositions. Every path except a failed external
 * start closes the overlay.
 */
#include "overlay/jump.h"

#include <cstring>

#include "config/settings.h"
#include "core/globals.h"
#include "core/logging.h"
#include "overlay/jump_block.h"
#include "overlay/overlay_state.h"
#include "overlay/popdown.h"
#include "platform/syslib.h"
#include "platform/tap_api.h"
#include "platform/tap_records.h"
#include "playback/inf_header.h"
#include "playback/loader.h"
#include "support/flash_tables.h"
#include "support/time.h"

namespace {

// The total the player reports when it does not know the length; it is replaced by the file-size
// estimate.
constexpr dword kTotalUnknown = 0xFFFFFFFF;

long asLong(dword value) {
  // Reread as signed 32 bits for %ld logging, so 0xFFFFFFFF prints as -1.
  return static_cast<long>(static_cast<sdword>(value));
}

std::int64_t mediaFileSize() {
  EvlStat st{};
  return sys().stat(gMPGfullName, &st) == 0 ? st.size : 0;
}

dword blocksOfSize(std::int64_t size) {
  // A block factor of 0 or less gives 0 blocks.
  return gBlockFactor > 0 ? static_cast<dword>(size / gBlockFactor) : 0;
}

// For a recording named by another plug-in: plays it first when the
// firmware's directory could be changed. 0 when the jump may go on.
int startExternalPlayback() {
  const int changed = TAP_Hdd_ChangeDir(gPlaybackDirectory);
  LogPrintf(3, "Pre-playback TAP_Hdd_ChangeDir('%s') = %d.", gPlaybackDirectory, changed);
  // When the directory cannot be changed, the jump goes on with playback as it is.
  if (changed == 0) return 0;
  char name[kLoaderNameSize];
  const std::size_t length = std::strlen(gExternalFileName);
  // The last four bytes are dropped: "show.rec" becomes "show".
  const std::size_t keep = length >= 4 ? length - 4 : 0;
  std::memcpy(name, gExternalFileName, keep);
  name[keep] = '\0';
  const int result = TAP_Hdd_PlayTs(name);
  LogPrintf(3, "Post-playback TAP_Hdd_PlayTs('%s') = %d.", name, result);
  // When playback fails to start, 1 is returned and the overlay stays open.
  if (result != 0) return 1;
  gPlaybackFlag = 1;
  return 0;
}

// The recording's length in blocks as the player knows it, or from the media
// file's size while it is still being recorded or when the player cannot say.
dword totalBlocks(const TYPE_PlayInfo& info) {
  dword total = info.totalBlock;
  const std::int64_t size = mediaFileSize();
  // While recording, the player's total lags the growing file, so the file size decides.
  if (gRecFlag == 1) {
    LogWriteEntry(2, "  Recording-in-progress, calculating total blocks from file size.");
    total = blocksOfSize(size);
  }
  LogPrintf(2, "  TAP_Hdd_GetPlayInfo, Total Blocks = %ld, current = %ld, duration (sec) = %d.",
            asLong(total), asLong(info.currentBlock),
            static_cast<int>(infDurationTotalSeconds(gINFrec)));
  if (gRecFlag == 0) {
    const TYPE_File* file = wordToPtr<TYPE_File>(info.file);
    char name[sizeof file->name + 1] = "";
    if (file != nullptr) {
      // Copied with a terminator of its own, since the name may fill its array.
      std::memcpy(name, file->name, sizeof file->name);
      name[sizeof file->name] = '\0';
    }
    // A total of 0 has no block size to show.
    const std::int64_t ratio = total == 0 ? 0 : size * 10000 / static_cast<std::int64_t>(total);
    LogPrintf(2, "  '%s' (MPG %lld bytes, block factor = %f).", name, static_cast<long long>(size),
              static_cast<double>(ratio) / 10000.0);
  } else {
    LogWriteEntry(2, "  Recording-in-progress.");
  }
  if (total == kTotalUnknown) {
    total = blocksOfSize(size);
    LogPrintf(2, "  Total blocks unknown, estimated total blocks based on file size = %ld.",
              asLong(total));
  }
  return total;
}

void moveTo(dword block, dword total, dword defaultBlock) {
  LogPrintf(2, "  Jumping to block %ld of %ld.  (DefaultBlock = %ld).", asLong(block),
            asLong(total), asLong(defaultBlock));
  if (gPausedFlag != 0) {
    LogWriteEntry(2, "Attempting to unPause prior to jumping whilst paused.");
    // Paused playback is restarted before repositioning; total and defaultBlock are used only in
    // the log.
    Appl_SetPlaybackSpeed(0, 1, 1);
  }
  TAP_Hdd_ChangePlaybackPos(block);
}

}  // namespace

int keypressNewJumpTo(dword key, dword state, dword number) {
  // Cleared so that only startExternalPlayback can set it during this jump.
  gPlaybackFlag = 0;
  LogPrintf(2, "Jumping to entry %d.", gINFcurrentRec + 1);
  const EventRecord* record = evlgRecord(gINFcurrentRec);
  if (record == nullptr) {
    // Nothing selected (no records held): there is nowhere to jump to.
    LogWriteEntry(2, "  No programme selected, popping-down.");
    gJumpEndFlag = 0;
    return keypressDisplayPopDown(key, state, number);
  }
  dword target = record->starttime;
  const bool toEnd = gJumpEndFlag == 1;
  if (toEnd) {
    LogWriteEntry(2, "Jumping to end of entry");
    target = record->endtime;
  }
  // Cleared on every path once it has been read, so a later jump aims at the start again.
  gJumpEndFlag = 0;

  if (gExternalCommand == 1 && startExternalPlayback() != 0) return 1;

  const dword recStart = infStartTime(gINFrec);
  // A remembered block is used only for jumps to the start.
  if (record->startblock != 0 && !toEnd) {
    LogWriteEntry(2, "Target block 'remembered' for this event.");
    moveTo(record->startblock, 0, 0);
    return keypressDisplayPopDown(key, state, number);
  }
  if (target < recStart) {
    LogWriteEntry(2, "EPG start time before recording start time, jumping to recording start.");
    moveTo(0, 0, 0);
    return keypressDisplayPopDown(key, state, number);
  }

  TYPE_PlayInfo info;
  std::memset(&info, 0, sizeof info);
  TAP_Hdd_GetPlayInfo(&info);
  // Nothing is playing or recording, so there is nothing to move.
  if (info.playMode == 0 && gRecFlag == 0) {
    LogWriteEntry(3, "  Jump requested after playback stopped, popping-down.");
    return keypressDisplayPopDown(key, state, number);
  }
  const dword total = totalBlocks(info);
  const word duration = infDurationMinutes(gINFrec);
  // Always computed, because interpolation falls back to it. Example: 540000 blocks, 30 of 90
  // minutes gives 180000.
  const dword defaultBlock = jumpDefaultBlock(total, recStart, target, duration);

  dword block;
  const int count = gEvlgMemRecs;
  // Interpolation needs at least two records and a block count on the last one.
  if (count < 2 || gEvlgMemPointer[count - 1].blocks == 0) {
    LogWriteEntry(2, "  Calculating jump based on total blocks-per-second.");
    LogPrintf(2, "  Calculating jump: total block = %ld, time diff = %ld, duration = %d.",
              asLong(total), static_cast<long>(TimeDiff(recStart, target)),
              static_cast<int>(duration));
    block = defaultBlock;
  } else {
    LogWriteEntry(2, "  Calculating jump based on EVLG blocks-per-second.");
    // Minutes times 60 gives seconds after the recording's start, the unit that recordedsec uses.
    const dword seconds = static_cast<dword>(TimeDiff(recStart, target)) * 60;
    LogPrintf(2, "  Jumping to %ld seconds from beginning.", asLong(seconds));
    block = jumpInterpolatedBlock(gEvlgMemPointer, count, seconds, defaultBlock);
  }
  moveTo(block, total, defaultBlock);
  return keypressDisplayPopDown(key, state, number);
}

int keypressJumpToEnd(dword key, dword state, dword number) {
  gJumpEndFlag = 1;
  keypressNewJumpTo(key, state, number);
  // Cleared again whatever the jump did; the jump's result is discarded and 0 is returned.
  gJumpEndFlag = 0;
  return 0;
}

int keypressPlaybackStop(dword key, dword state, dword number) {
  // A pending stop makes updateProgress return -1.
  gPreStopFlag = 1;
  LogWriteEntry(2, "About to stop playback.");
  gStoppingFlag = 1;
  return keypressDisplayPopDown(key, state, number);
}
