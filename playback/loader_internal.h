// Shared between the loader's own files only.
#pragma once

#include <cstddef>

#include "capture/event_record.h"
#include "platform/tap_records.h"
#include "platform/tap_types.h"
#include "support/paths.h"

/// Where the held record set came from; decides how it is released.
enum class EvlgSource { None, File, Archive };
extern EvlgSource evlgSource;

// The steps of checkPlayback (loader.cpp), one job per file.
namespace loader {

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

// loader_names

/// "/mnt/hd/DataFiles/" + a slot's file name + ".inf".
void slotInfPath(const TYPE_RecInfo& info, char* destination, std::size_t size);

/// Nothing is played: the recording of the live channel, if a slot makes one.
bool findLiveRecording();

/// The `.inf` named by an external request.
void nameExternalRecording();

/// gMPGfullName, gINFfileName, gMPGfileName and gMPGLocation from gINFfullName.
void deriveNames();

// record_source

/// Reads the recording header; false when the `.inf` cannot be opened.
bool readInfHeader();

/// Opens and maps the recording's EVLG file shared and writable. A file that
/// cannot be mapped counts as missing. An empty file is held without a mapping,
/// so that validation reports it as empty.
bool mapEvlgFile();

/// Reads the archive block into a new buffer; false when it gives no data.
bool loadArchive();

/// Validates the held record area, with the loader's messages; on failure the
/// set is released.
bool validateRecords();

// loader_select

/// The playback time T: where in the recording the user is, as a dword time.
dword playbackTime(const LoadRun& run);

/// Logs record `i` in full (logging level 2).
void logRecord(int i, const EventRecord& r);

/// One pass over all records: the time axis, the record under T, the first
/// retained record, the channel, and the first record held completely.
void scanRecords(LoadRun& run);

/// Whether a recorder slot still records the recording: chase play, or simply
/// a recording in progress, which must not be archived.
void checkRecordingSlots(LoadRun& run);

/// Settles the selected programme and the end of the time axis, and logs them.
void selectCurrent(const LoadRun& run);

}  // namespace loader
