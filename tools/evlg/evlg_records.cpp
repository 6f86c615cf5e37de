/*
 * Reads a recording's event records on a PC and prepares them as the receiver's loader would.
 * readRecordBytes chooses the source by extension: either a whole EVLG file, capped at
 * kMaxFileSize, or the "EVLGARCHIVE" block of a .inf through the plug-in's block reader.
 * loadRecordSet then looks for the recording's span in the first bytes of a .inf header. It hands
 * the bytes to recordSetFromBytes, which validates them with evlgValidate and runs evlgProcessArea
 * on an aligned copy, storing its outcome in the RecordSet.
 */
#include "tools/evlg/evlg_records.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/tap_api.h"
#include "playback/evlg_processing.h"
#include "support/inf_data.h"
#include "support/paths.h"
#include "support/time.h"

namespace evlg {

namespace {

bool endsWithNoCase(const std::string& text, const std::string& suffix) {
  if (text.size() < suffix.size()) return false;
  // Compares from the end backwards, lowering each byte through unsigned char, so "X.INF" matches
  // ".inf". The size test first keeps the reverse iterators within the text.
  return std::equal(suffix.rbegin(), suffix.rend(), text.rbegin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  });
}

// The first `limit` bytes of a regular file (all of it when shorter).
bool readFileStart(const std::string& path, std::uint64_t limit, std::vector<unsigned char>* bytes,
                   std::string* error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    *error = std::filesystem::exists(path, ec) ? "not a regular file" : "no such file";
    return false;
  }
  // If the file shrinks between this size and the read, gcount comes up short and the read reports
  // failure.
  const std::uint64_t size = std::filesystem::file_size(path, ec);
  if (ec) {
    *error = "cannot be read";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot be opened";
    return false;
  }
  // Never more than limit bytes are read, which lets loadRecordSet take only the first 16 bytes of
  // a .inf.
  bytes->resize(static_cast<std::size_t>(std::min(size, limit)));
  in.read(reinterpret_cast<char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
  if (static_cast<std::size_t>(in.gcount()) != bytes->size()) {
    *error = "cannot be read";
    return false;
  }
  return true;
}

}  // namespace

bool isInfPath(const std::string& path) {
  return endsWithNoCase(path, ".inf");
}

std::string absolutePath(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::absolute(path, ec);
  return ec ? path : p.lexically_normal().string();
}

bool readArchiveBlock(const std::string& path, std::vector<unsigned char>* bytes,
                      std::string* error) {
  bytes->clear();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    *error = std::filesystem::exists(path, ec) ? "not a regular file" : "no such file";
    return false;
  }
  // The plug-in's block reader takes a full Linux path.
  const std::string full = absolutePath(path);
  // Paths of kPathSize characters or more are refused before they reach the block reader.
  if (full.size() >= kPathSize) {
    *error = "path too long";
    return false;
  }
  dword size = 0;
  // Testing for the block first gives a .inf without it its own message. infData_Get then hands
  // over a buffer that this function copies and frees with TAP_MemFree.
  if (!infData_isAvail(full.c_str(), kArchiveBlock, &size)) {
    *error = "no \"EVLGARCHIVE\" block";
    return false;
  }
  byte* data = nullptr;
  if (!infData_Get(full.c_str(), kArchiveBlock, &size, &data)) {
    *error = "the \"EVLGARCHIVE\" block cannot be read";
    return false;
  }
  // A nonzero size with no buffer means no memory was had. With a zero size, data may stay null
  // and assign copies nothing.
  if (size > 0 && data == nullptr) {
    *error = "no memory for the \"EVLGARCHIVE\" block";
    return false;
  }
  bytes->assign(data, data + size);
  if (data != nullptr) TAP_MemFree(data);
  return true;
}

bool readRecordBytes(const std::string& path, std::vector<unsigned char>* bytes, bool* archived,
                     std::string* error) {
  bytes->clear();
  *archived = isInfPath(path);
  std::error_code ec;
  if (!*archived) {
    // Checking the size before reading gives an oversize file its own message, rather than a
    // silent read of its first kMaxFileSize bytes.
    if (std::filesystem::is_regular_file(path, ec) &&
        std::filesystem::file_size(path, ec) > kMaxFileSize) {
      *error = "too large to be an EVLG file";
      return false;
    }
    return readFileStart(path, kMaxFileSize, bytes, error);
  }
  return readArchiveBlock(path, bytes, error);
}

bool recordingSpan(const unsigned char* header, std::size_t size, dword* start, dword* end) {
  // 14 bytes cover the dword start at byte 8 and the word of minutes at 12. memcpy reads them at
  // any alignment in host byte order, and AddTime adds the minutes to the start.
  if (size < 14) return false;
  dword begin = 0;
  word minutes = 0;
  std::memcpy(&begin, header + 8, sizeof begin);
  std::memcpy(&minutes, header + 12, sizeof minutes);
  *start = begin;
  *end = AddTime(begin, minutes);
  return true;
}

std::string spanSourceFor(const std::string& path, bool archived) {
  if (archived) return path;
  // ".EVLG" is 5 characters, so base drops exactly the extension: "rec/x.EVLG" looks for
  // "rec/x.INF", then "rec/x.inf".
  if (!endsWithNoCase(path, ".EVLG")) return "";
  const std::string base = path.substr(0, path.size() - 5);
  for (const char* extension : {".INF", ".inf"}) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(base + extension, ec)) return base + extension;
  }
  return "";
}

bool recordSetFromBytes(const std::vector<unsigned char>& bytes, dword start, dword end,
                        RecordSet* set, std::string* error) {
  set->records.clear();
  set->processedHere = false;
  // Validation comes first, so the copy below only ever gets a size that is a whole number of
  // records. On failure the set stays empty with processedHere false.
  const EvlgCheck check = evlgValidate(bytes.data(), bytes.size());
  if (check != kEvlgValid) {
    *error = validationText(check);
    return false;
  }
  set->records.resize(bytes.size() / kEvlgRecordSize);
  std::memcpy(set->records.data(), bytes.data(), bytes.size());
  bool processed = false;
  // The pass works in place on the set's copy, never on bytes. Its processed flag is kept as
  // processedHere.
  evlgProcessArea(set->records.data(), bytes.size(), start, end, &processed);
  set->processedHere = processed;
  return true;
}

bool loadRecordSet(const std::string& path, RecordSet* set, std::string* error) {
  set->path = path;
  std::vector<unsigned char> bytes;
  if (!readRecordBytes(path, &bytes, &set->archived, error)) return false;
  // The pass needs the recording's span; without one, no record lies outside.
  dword start = 0, end = 0xFFFFFFFF;
  const std::string spanSource = spanSourceFor(path, set->archived);
  std::vector<unsigned char> header;
  std::string ignored;
  // A missing, unreadable or short header leaves the full-range defaults in place, and its error
  // text is dropped.
  if (!spanSource.empty() && readFileStart(spanSource, 16, &header, &ignored))
    recordingSpan(header.data(), header.size(), &start, &end);
  return recordSetFromBytes(bytes, start, end, set, error);
}

const char* validationText(EvlgCheck check) {
  // Any value outside the listed cases falls through to "invalid".
  switch (check) {
    case kEvlgValid: return "valid";
    case kEvlgInvalidSize: return "size is not a whole number of 8892-byte records";
    case kEvlgEmpty: return "holds no records";
    case kEvlgCorrupted: return "first or last record lacks the \"EVLG\" magic";
    case kEvlgUnsupportedVersion: return "first record is not of version 2";
  }
  return "invalid";
}

}  // namespace evlg
