// The playback loader: which event records belong to the recording being
// played (or named by another plug-in or the web front end), loaded from the
// recording's EVLG file or its "EVLGARCHIVE" block, validated and
// de-duplicated, and which of them is the current programme. Everything it
// produces is program-wide state that the overlay, its key handlers and the
// external interfaces read afterwards.
#pragma once

#include <cstddef>

#include "capture/event_record.h"
#include "platform/tap_types.h"

/// Size of every name buffer of the loader (paths, directories, file names).
constexpr std::size_t kLoaderNameSize = 256;
/// Bytes of a recording's `.inf` read as the firmware's recording header.
constexpr std::size_t kInfRecSize = 499572;
/// Size of gDisplayChannelName.
constexpr std::size_t kDisplayChannelNameSize = 32;
/// Name of the archive block inside a recording's `.inf`.
constexpr char kEvlgArchiveName[] = "EVLGARCHIVE";

// ---- Inputs an external caller sets before checkPlayback (the flags
// gExternalCommand, gCheckOnly, gSilentLoad, gSilentArchiveFlag and
// gSilentArchiveStatus are in core/globals.h) ----
extern dword gExternalInode;                      ///< inode that names the EVLG file
extern char gExternalDirectory[kLoaderNameSize];  ///< directory of the named `.inf`
extern char gExternalFileName[kLoaderNameSize];   ///< file name of the named `.inf`

// ---- The recording context ----
extern char gINFfullName[kLoaderNameSize];        ///< absolute path of the `.inf`
extern char gMPGfullName[kLoaderNameSize];        ///< the media file: gINFfullName less ".inf"
extern char gINFfileName[kLoaderNameSize];        ///< last component of gINFfullName
extern char gMPGfileName[kLoaderNameSize];        ///< gINFfileName less its last 8 characters
extern char gMPGLocation[kLoaderNameSize];        ///< directory of the `.inf` without "/mnt/hd"
extern char gPlaybackDirectory[kLoaderNameSize];  ///< external: firmware directory, or empty
extern dword gPlayInode;                          ///< inode of the `.inf` (names the EVLG file)
extern byte gINFrec[kInfRecSize];                 ///< the `.inf` read as recording header
extern dword gINFEndTime;                         ///< recording start + duration minutes
extern dword gTotalBlocksFromFileSize;            ///< external: media file size / gBlockFactor

// ---- The loaded record set ----
extern int gEvlgMemHandle;            ///< EVLG file opened read-write; -1 when none
extern dword gEvlgMemSize;            ///< bytes of the record area
extern byte* gEvlgMemMap;             ///< the mapping or archive buffer; what is released
extern EventRecord* gEvlgMemPointer;  ///< the first record (same address as gEvlgMemMap)
extern int gEvlgMemRecs;              ///< number of records
/// The number of records the last checkPlayback found before it accepted or
/// gave up (0 when it got no further than the size check); unlike gEvlgMemRecs
/// it outlives the release, for the web reply's "error_records".
extern int gEvlgErrorRecords;

// ---- Results for the overlay and its key handlers ----
extern int gINFcurrentRec;       ///< index of the selected record
extern int gINFcurrentRecTime;   ///< gINFcurrentRec as selected at load time
extern int gINFfirstRec;         ///< first record not flagged deleted (9999: none)
extern dword gDisplayStartTime;  ///< earliest start of the time axis
extern dword gDisplayEndTime;    ///< latest end of the time axis
extern int gDisplayDuration;     ///< chase play: minutes from start to end of the axis
extern int gDisplayLCN;          ///< the channel's logical number from the records, or -1
extern char gDisplayChannelName[kDisplayChannelNameSize];  ///< channel name to show

/// Opens the guide overlay on the records just loaded (installed at start-up,
/// so the loader needs no knowledge of the screens); null: nothing opens.
extern int (*loaderOpenOverlay)();

/// Finds, loads, validates, de-duplicates and selects the records of the
/// played (or externally named) recording; the mode comes from the input
/// flags. 1 when records were found and accepted (check-only: when enough was
/// found to say so), 0 otherwise. On 1 the record set stays loaded, except in
/// check-only mode. A record set still held from an earlier load is released
/// first.
int checkPlayback();

/// Releases the loaded record set (unmaps and closes the EVLG file, or frees
/// the archive copy) and forgets it; does nothing when none is held. The
/// overlay's close handler, exitRoutine and every external caller use it.
void releaseEvlgRecords();

/// 1 while a record set is loaded, else 0.
int evlgRecordsHeld();

/// Record `index` of the loaded set; null when nothing is loaded or `index`
/// lies outside it.
EventRecord* evlgRecord(int index);
