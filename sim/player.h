// The receiver's player: plays one recording (or the time-shift buffer) at a
// time, at normal speed with the virtual clock, paused, or moved to a block.
// What the firmware reports of it comes from TAP_Hdd_GetPlayInfo: the play
// mode (0 nothing, 2 a recording, 4 a recording that a slot still records,
// 5 the time-shift buffer), the trick mode (4 paused), the current and total
// blocks, and the played file's handle, whose path is the recording's ".inf".
// While something is played TAP_GetState reports sub-state 0x1F.
#pragma once

#include <string>

#include "platform/tap_types.h"

namespace sim {

/// The firmware's sub-state while the player plays.
constexpr dword kPlaybackSubState = 0x1F;

/// What the player is doing, as of the virtual clock now.
struct PlayerStatus {
  byte playMode = 0;       ///< 0, 2, 4 or 5
  byte trickMode = 0;      ///< 0 normal, 4 paused
  dword currentBlock = 0;  ///<
  dword totalBlocks = 0;   ///< blocks of the media file now
  std::string mediaPath;   ///< "/mnt/hd/DataFiles/Film.rec"; empty when nothing is played
};

/// Starts playing the media file at the Linux path `linuxPath`
/// ("/mnt/hd/DataFiles/Film.rec") from its first block, ending what was
/// played before. A recording needs its ".inf"; the time-shift buffer is
/// played as mode 5, a recording a slot still records as mode 4. False with
/// `*error` for a missing, empty or unusable file.
bool playerStart(const std::string& linuxPath, std::string* error);
/// Pauses at the current block; false when nothing is played.
bool playerPause(std::string* error);
/// Plays on from where it was paused; false when nothing is played.
bool playerResume(std::string* error);
/// Moves playback to `block` (cut to the total); paused playback stays paused.
bool playerJump(dword block, std::string* error);
/// Ends playback; false when nothing is played.
bool playerStop(std::string* error);

/// Brings the player up to the virtual clock: a recording played to its end
/// stops, chase play becomes plain playback once the slot has stopped, and
/// the time-shift playback ends with its buffer.
void playerCatchUp();
/// The player's state now (after a catch-up).
PlayerStatus playerStatus();
/// Whether the media file `linuxPath` is being played.
bool playerPlaysFile(const std::string& linuxPath);

/// Forgets what is played without touching the disk (a fresh receiver; the
/// arena holding the file handle is reset with it).
void playerReset();

}  // namespace sim
