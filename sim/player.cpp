// The player and the firmware's playback calls (TAP_Hdd_GetPlayInfo,
// TAP_Hdd_PlayTs, TAP_Hdd_ChangePlaybackPos). Playback advances with the
// virtual clock at the recording's own rate: its blocks per tick are its
// blocks over its recorded time, so a position in blocks keeps matching the
// seconds recorded. The position is kept as a block at an anchor tick and
// computed whenever anything looks at it.
#include "sim/player.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/tap_api.h"
#include "sim/arena.h"
#include "sim/disk.h"
#include "sim/fw_files.h"
#include "sim/inf_file.h"
#include "sim/receiver.h"
#include "sim/recorder.h"

namespace sim {
namespace {

constexpr char kDataFiles[] = "/mnt/hd/DataFiles/";

struct Player {
  bool active = false;
  byte playMode = PLAYMODE_None;
  bool paused = false;
  std::string mediaPath;  // Linux path of the media file
  std::string infPath;    // Linux path of its ".inf"; empty for the time-shift buffer
  int slot = -1;          // recorder slot of chase play or of the time-shift buffer
  byte svcType = 0;
  word svcNum = 0;
  std::uint64_t anchorBlock = 0;
  std::uint64_t anchorTick = 0;
  TYPE_File* file = nullptr;  // the played file's handle, in the arena
  TYPE_FileInner* inner = nullptr;
  char* path = nullptr;
  bool subStateSet = false;
  dword savedSubState = 0;
};

Player player;

bool fail(std::string* error, const std::string& message) {
  if (error != nullptr) *error = message;
  return false;
}

std::string baseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool isRegularFile(const std::string& linuxPath) {
  struct stat s {};
  return ::stat(hostPath(linuxPath).c_str(), &s) == 0 && S_ISREG(s.st_mode);
}

std::uint64_t mediaBlocks(const std::string& linuxPath) {
  struct stat s {};
  if (::stat(hostPath(linuxPath).c_str(), &s) != 0 || s.st_size <= 0) return 0;
  return static_cast<std::uint64_t>(s.st_size) / recordingBlockBytes();
}

// Reads `size` bytes at `offset` of a file of the disk; false when short.
bool readAt(const std::string& linuxPath, std::size_t offset, void* data, std::size_t size) {
  const int fd = ::open(hostPath(linuxPath).c_str(), O_RDONLY);
  if (fd < 0) return false;
  const ssize_t n = ::pread(fd, data, size, static_cast<off_t>(offset));
  ::close(fd);
  return n == static_cast<ssize_t>(size);
}

// The recorder slot that writes `linuxPath`, with its RecInfo; -1 when none.
int recordingSlot(const std::string& linuxPath, TYPE_RecInfo* info) {
  for (int slot = 0; slot < static_cast<int>(receiver().settings.recSlots) && slot < 8; slot++) {
    TYPE_RecInfo r{};
    if (TAP_Hdd_GetRecInfo(static_cast<byte>(slot), &r) == 0 || r.recType == kRecTypeIdle) continue;
    if (kDataFiles + std::string(r.fileName, strnlen(r.fileName, sizeof r.fileName)) == linuxPath) {
      if (info != nullptr) *info = r;
      return slot;
    }
  }
  return -1;
}

// Seconds the played media holds: the duration in its ".inf" (which the
// recorder keeps current while it records), or what the slot keeping the
// time-shift buffer holds.
std::uint64_t recordedSeconds() {
  if (player.playMode == PLAYMODE_TempPlaying) {
    TYPE_RecInfo info{};
    if (TAP_Hdd_GetRecInfo(static_cast<byte>(player.slot), &info) != 0) return info.secondsRecorded;
    return 0;
  }
  word minutes = 0, seconds = 0;
  readAt(player.infPath, kInfDurationMinutes, &minutes, sizeof minutes);
  readAt(player.infPath, kInfDurationSeconds, &seconds, sizeof seconds);
  return static_cast<std::uint64_t>(minutes) * 60 + seconds;
}

// The current block by the clock, not yet cut to the total.
std::uint64_t positionNow(std::uint64_t totalBlocks) {
  if (player.paused) return player.anchorBlock;
  const std::uint64_t lengthTicks = recordedSeconds() * 100;
  if (lengthTicks == 0) return player.anchorBlock;
  const std::uint64_t now = receiver().tick;
  const std::uint64_t elapsed = now > player.anchorTick ? now - player.anchorTick : 0;
  return player.anchorBlock + elapsed * totalBlocks / lengthTicks;
}

void anchorAt(std::uint64_t block) {
  player.anchorBlock = block;
  player.anchorTick = receiver().tick;
}

void releaseHandle() {
  if (player.path != nullptr) arenaFree(player.path);
  if (player.inner != nullptr) arenaFree(player.inner);
  if (player.file != nullptr) arenaFree(player.file);
  player.file = nullptr;
  player.inner = nullptr;
  player.path = nullptr;
}

// The played file's handle as the firmware keeps it: the ".inf" it opened
// (the media file itself for the time-shift buffer, which has none).
bool makeHandle(const std::string& handlePath) {
  player.file = static_cast<TYPE_File*>(arenaAlloc(sizeof(TYPE_File)));
  player.inner = static_cast<TYPE_FileInner*>(arenaAlloc(sizeof(TYPE_FileInner)));
  player.path = static_cast<char*>(arenaAlloc(handlePath.size() + 1));
  if (player.file == nullptr || player.inner == nullptr || player.path == nullptr) {
    releaseHandle();
    return false;
  }
  std::memcpy(player.path, handlePath.c_str(), handlePath.size() + 1);
  player.inner->absolutePath = ptrToWord(player.path);
  player.file->inner = ptrToWord(player.inner);
  std::strncpy(player.file->name, baseName(handlePath).c_str(), sizeof player.file->name - 1);
  return true;
}

void endPlayback() {
  releaseHandle();
  if (player.subStateSet) receiver().settings.subState = player.savedSubState;
  player = Player{};
}

}  // namespace

bool playerStart(const std::string& linuxPath, std::string* error) {
  recorderCatchUp();
  if (!isRegularFile(linuxPath)) return fail(error, "there is no media file " + linuxPath);
  const bool timeshift = linuxPath == kDataFiles + std::string(kTimeshiftFileName);
  const std::string infPath = timeshift ? std::string() : linuxPath + ".inf";
  if (!timeshift && !isRegularFile(infPath)) return fail(error, linuxPath + " has no .inf");

  Player next;
  next.active = true;
  next.mediaPath = linuxPath;
  next.infPath = infPath;
  TYPE_RecInfo info{};
  next.slot = recordingSlot(linuxPath, &info);
  if (timeshift) {
    if (next.slot < 0) return fail(error, "no slot keeps the time-shift buffer");
    next.playMode = PLAYMODE_TempPlaying;
  } else {
    next.playMode = next.slot >= 0 ? PLAYMODE_RecPlaying : PLAYMODE_Playing;
  }
  if (next.slot >= 0) {
    next.svcType = info.svcType;
    next.svcNum = info.svcNum;
  } else {
    readAt(infPath, kInfServiceType, &next.svcType, sizeof next.svcType);
    readAt(infPath, kInfServiceNumber, &next.svcNum, sizeof next.svcNum);
  }
  if (next.playMode == PLAYMODE_Playing && mediaBlocks(linuxPath) == 0)
    return fail(error, linuxPath + " holds no recorded block");

  const bool subStateSet = player.subStateSet;
  const dword savedSubState = player.savedSubState;
  releaseHandle();
  player = next;
  player.subStateSet = true;
  player.savedSubState = subStateSet ? savedSubState : receiver().settings.subState;
  receiver().settings.subState = kPlaybackSubState;
  anchorAt(0);
  if (!makeHandle(timeshift ? linuxPath : infPath)) {
    endPlayback();
    return fail(error, "no room for the played file's handle");
  }
  return true;
}

bool playerPause(std::string* error) {
  playerCatchUp();
  if (!player.active) return fail(error, "nothing is played");
  if (!player.paused) {
    anchorAt(std::min(positionNow(mediaBlocks(player.mediaPath)), mediaBlocks(player.mediaPath)));
    player.paused = true;
  }
  return true;
}

bool playerResume(std::string* error) {
  playerCatchUp();
  if (!player.active) return fail(error, "nothing is played");
  if (player.paused) {
    player.paused = false;
    anchorAt(player.anchorBlock);
  }
  return true;
}

bool playerJump(dword block, std::string* error) {
  playerCatchUp();
  if (!player.active) return fail(error, "nothing is played");
  anchorAt(std::min<std::uint64_t>(block, mediaBlocks(player.mediaPath)));
  playerCatchUp();  // a recording moved to its very end has ended
  return true;
}

bool playerStop(std::string* error) {
  playerCatchUp();
  if (!player.active) return fail(error, "nothing is played");
  endPlayback();
  return true;
}

void playerCatchUp() {
  if (!player.active) return;
  recorderCatchUp();
  if (player.playMode == PLAYMODE_RecPlaying || player.playMode == PLAYMODE_TempPlaying) {
    const std::uint64_t total = mediaBlocks(player.mediaPath);
    if (recordingSlot(player.mediaPath, nullptr) == player.slot) {
      // The live edge: playback cannot overtake what is recorded.
      if (positionNow(total) >= total) anchorAt(total);
      return;
    }
    if (player.playMode == PLAYMODE_TempPlaying) {
      endPlayback();  // the buffer has gone with its slot
      return;
    }
    // The recording has stopped: from now on a recording like any other.
    anchorAt(std::min(positionNow(total), total));
    player.playMode = PLAYMODE_Playing;
    player.slot = -1;
  }
  const std::uint64_t total = mediaBlocks(player.mediaPath);
  if (positionNow(total) >= total) endPlayback();  // played to its end
}

PlayerStatus playerStatus() {
  playerCatchUp();
  PlayerStatus status;
  if (!player.active) return status;
  const std::uint64_t total = mediaBlocks(player.mediaPath);
  status.playMode = player.playMode;
  status.trickMode = player.paused ? TRICKMODE_Pause : TRICKMODE_Normal;
  status.totalBlocks = static_cast<dword>(total);
  status.currentBlock = static_cast<dword>(std::min(positionNow(total), total));
  status.mediaPath = player.mediaPath;
  return status;
}

bool playerPlaysFile(const std::string& linuxPath) {
  playerCatchUp();
  return player.active && player.mediaPath == linuxPath;
}

void playerReset() {
  if (player.subStateSet) receiver().settings.subState = player.savedSubState;
  player = Player{};
}

}  // namespace sim

using namespace sim;

// The firmware's player speed, found by the plug-in under its C++ name. Mode 0
// with speed 1 is normal-speed playback: a paused player plays on.
void Appl_SetPlaybackSpeed(unsigned char mode, int speed, bool /*flag*/) {
  noteCall("Appl_SetPlaybackSpeed " + std::to_string(mode) + " " + std::to_string(speed));
  if (mode == 0 && speed == 1 && playerStatus().trickMode == TRICKMODE_Pause) {
    std::string error;
    playerResume(&error);
  }
}

extern "C" {

int TAP_Hdd_GetPlayInfo(TYPE_PlayInfo* info) {
  if (info == nullptr) return 0;
  std::memset(info, 0, sizeof *info);
  const PlayerStatus status = playerStatus();
  if (status.playMode == PLAYMODE_None) return 1;
  const std::uint64_t seconds = recordedSeconds();
  info->playMode = status.playMode;
  info->trickMode = status.trickMode;
  info->speed = status.trickMode == TRICKMODE_Pause ? 0 : 1;
  info->svcType = player.svcType;
  info->svcNum = player.svcNum;
  info->duration = static_cast<word>(std::min<std::uint64_t>(seconds / 60, 0xFFFF));
  info->durationSec = static_cast<byte>(seconds % 60);
  info->currentBlock = status.currentBlock;
  info->totalBlock = status.totalBlocks;
  info->file = ptrToWord(player.file);
  return 1;
}

// `name` is a firmware path, relative to the plug-in's current directory.
int TAP_Hdd_PlayTs(const char* name) {
  if (name == nullptr || name[0] == '\0') return 1;
  const std::string fw = firmwarePath(name);
  noteCall("TAP_Hdd_PlayTs " + fw);
  return playerStart("/mnt/hd" + fw, nullptr) ? 0 : 1;
}

int TAP_Hdd_ChangePlaybackPos(dword block) {
  noteCall("TAP_Hdd_ChangePlaybackPos " + std::to_string(block));
  return playerJump(block, nullptr) ? 1 : 0;
}

}  // extern "C"
