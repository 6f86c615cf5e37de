// Reading a recording's records on a PC: an EVLG file, or the "EVLGARCHIVE"
// block of a recording's .inf, validated and (when the receiver has not done
// it yet) put through the loader's duplicate pass in memory. Files are only
// read here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "capture/event_record.h"

namespace evlg {

/// The block that holds a recording's records in its .inf.
inline constexpr char kArchiveBlock[] = "EVLGARCHIVE";
/// Larger files are refused before they are read: no recording has that many
/// records, and a media file named by mistake is not read into memory.
inline constexpr std::uint64_t kMaxFileSize = std::uint64_t{1} << 30;

/// True when `path` names a .inf (its name ends in ".inf", any case); every
/// other file is read as an EVLG file.
bool isInfPath(const std::string& path);

/// The absolute form of `path`, as the plug-in's file code needs it.
std::string absolutePath(const std::string& path);

/// The payload of the "EVLGARCHIVE" block of the .inf `path`, read with the
/// plug-in's block code. False with a message when the file cannot be read
/// or holds no such block.
bool readArchiveBlock(const std::string& path, std::vector<unsigned char>* bytes,
                      std::string* error);

/// The record bytes of `path` as stored: the whole EVLG file, or the payload
/// of the .inf's "EVLGARCHIVE" block (`*archived` true). False with a message
/// in `*error` when the file cannot be read or holds no such block.
bool readRecordBytes(const std::string& path, std::vector<unsigned char>* bytes, bool* archived,
                     std::string* error);

/// The recording's time span [start, end] (dword times) from the first bytes
/// of its .inf header (start at byte 8, duration minutes at 12); false when
/// the header is too short.
bool recordingSpan(const unsigned char* header, std::size_t size, dword* start, dword* end);

/// Where the span of an EVLG file comes from: the .inf itself for an archive,
/// for an EVLG file the plug-in's link "%010d.INF" beside it. Empty when none.
std::string spanSourceFor(const std::string& path, bool archived);

struct RecordSet {
  std::string path;
  bool archived = false;             ///< from a .inf's "EVLGARCHIVE" block
  bool processedHere = false;        ///< the duplicate pass ran in evlg's memory
  std::vector<EventRecord> records;  ///< validated, aligned copies
};

/// Validates `bytes` (evlgValidate) into `set`'s records and, when the area
/// has not been processed, runs the loader's pass on them against the
/// recording's span [start, end]. False with a message when not valid.
bool recordSetFromBytes(const std::vector<unsigned char>& bytes, dword start, dword end,
                        RecordSet* set, std::string* error);

/// Reads, validates (evlgValidate) and, when the area has not been processed,
/// processes `path`'s records in memory. False with a message otherwise.
bool loadRecordSet(const std::string& path, RecordSet* set, std::string* error);

/// The validation outcome in words.
const char* validationText(EvlgCheck check);

}  // namespace evlg
