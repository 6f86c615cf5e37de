// The receiver's recorders: up to eight slots (four on the usual models), each
// recording one service into "/mnt/hd/DataFiles/<name><ext>" with its ".inf"
// and ".nav" beside it, or keeping the time-shift buffer "__temprec__.ts".
// Media files grow with the virtual clock at the slot's bit rate, in whole
// blocks; the ".inf" follows the recorded duration; a recording stops by
// itself once its planned duration is recorded. What the firmware reports of
// a slot comes from TAP_Hdd_GetRecInfo, and its recording file object sits in
// `_hddRecordFile`.
#pragma once

#include <cstdint>
#include <string>

#include "platform/tap_types.h"

namespace sim {

/// The firmware's name of the time-shift buffer, in "/mnt/hd/DataFiles".
constexpr char kTimeshiftFileName[] = "__temprec__.ts";
/// Record types TAP_Hdd_GetRecInfo reports.
constexpr byte kRecTypeIdle = 0;
constexpr byte kRecTypeNormal = 1;
constexpr byte kRecTypeTimeshift = 2;

/// A recording the user (or a timer) starts.
struct RecordingRequest {
  int slot = 0;
  byte svcType = 0;  ///< 0 TV, 1 radio
  int svcNum = 0;
  int tuner = 0;
  std::string name;              ///< file name, with or without the model's extension
  int durationMinutes = 90;      ///< planned; the recording stops by itself after it
  long long bitRateKbit = 8000;  ///< kbit/s (1000 bit) of the media stream
  std::string channelName;       ///< for the ".inf"; empty: the firmware's channel name
  int thumbnails = 0;            ///< 0 to 4 images in the ".inf"
};

/// The recording extension of the model: ".rec" or ".mpg".
std::string recordingExtension();
/// Bytes per block of a recording: 9028 on ".rec" models, 9024 on ".mpg" ones.
std::uint64_t recordingBlockBytes();
/// Size of a media file after `ticks` of recording at `bitRateKbit`: whole blocks.
std::uint64_t recordedBytes(long long bitRateKbit, std::uint64_t ticks);

/// Starts a recording; on success `*fileName` (may be null) is the media file
/// chosen, relative to "/mnt/hd/DataFiles" ("Film.rec", or "Film-1.rec" when
/// the name is taken). False with `*error` for a busy or unknown slot or a
/// bad request.
bool startRecording(const RecordingRequest& request, std::string* fileName, std::string* error);
/// Starts the time-shift buffer of service `svcType`/`svcNum` in `slot`.
bool startTimeshift(int slot, byte svcType, int svcNum, int tuner, long long bitRateKbit,
                    std::string* error);
/// Stops what `slot` records (recording or time-shift); false when it is idle.
bool stopRecording(int slot, std::string* error);

/// The media file of the recording a scenario names ("Film" or "Film.rec",
/// also in a folder of "/mnt/hd/DataFiles"), as a receiver path; false with
/// `*error` for a name that is empty, absolute or leaves "/mnt/hd/DataFiles".
/// `record`, `play`, `recording` and `expect capture` all name recordings so.
bool recordingMediaPath(const std::string& name, std::string* linuxPath, std::string* error);

/// Deletes a recording in "/mnt/hd/DataFiles" ("Film" or "Film.rec", also in
/// a folder there) with its ".inf" and ".nav", as the firmware's file list
/// does; refused while it is recorded or played.
bool deleteRecording(const std::string& name, std::string* error);
/// Renames (or moves within "/mnt/hd/DataFiles") a recording with its ".inf"
/// and ".nav"; the files keep their inodes. Refused while it is recorded or
/// played, or when the new name is taken.
bool renameRecording(const std::string& oldName, const std::string& newName, std::string* error);

/// Brings every slot up to the virtual clock: media sizes, ".inf" durations,
/// recordings that have reached their end. Cheap when nothing changed.
void recorderCatchUp();
/// Closes every slot without touching the disk (a fresh receiver).
void recorderReset();

}  // namespace sim
