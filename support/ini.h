// The INI engine: text files of "key=value" lines (settings, language files,
// the logo list, the daylight-saving rules). One file is open at a time; its
// whole text lives in a buffer from TAP_MemAlloc.
#pragma once

#include "platform/tap_types.h"

/// Longest key the engine looks for or writes; longer keys are cut.
constexpr int kINIMaxKeyLength = 78;
/// Characters of a value that INIGetInt considers ("-2147483648").
constexpr int kINIMaxIntLength = 11;
/// INISaveFile writes the new text into the file's name with this appended,
/// beside the file, and then renames it over the file.
constexpr char kINISaveSuffix[] = ".new";

/// Where INIOpenFile found a file and where INISaveFile writes it.
enum INIPlace : int {
  kINIPlaceFailed = 0,       ///< open: failure; save: as kINIPlaceProgramFiles
  kINIPlaceNew = 1,          ///< open: not found, empty buffer; save: as kINIPlaceProgramFiles
  kINIPlaceCurrentDir = 2,   ///< the firmware's current directory
  kINIPlaceAppFolder = 3,    ///< "/ProgramFiles/Settings/" + appName
  kINIPlaceSettings = 4,     ///< "/ProgramFiles/Settings"
  kINIPlaceProgramFiles = 5  ///< "/ProgramFiles"
};

extern char* INIBuffer;         ///< the open file's text, NUL-terminated; null when closed
extern dword BufferSize;        ///< bytes allocated for INIBuffer
extern char* INICommentBuffer;  ///< freed on close; Evlogue puts nothing in it

/// The engine's state, detached so that another file can be opened meanwhile.
struct INIState {
  char* buffer;
  dword bufferSize;
  char* commentBuffer;
};

/// Opens `fileName` from the current directory or the search folders (see
/// INIPlace; the most specific folder wins). 1: not found, an empty
/// 512-byte text is open instead; 0: found but unreadable, or no memory (the
/// engine is closed). The current directory is left as it was.
int INIOpenFile(const char* fileName, const char* appName);

/// Opens the `length` bytes at `bytes` as INIOpenFile opens a file holding
/// them (same text, same buffer size). 1 when open; 0 without memory or when
/// the text is too long (the engine is closed).
int INIOpenText(const char* bytes, dword length);

// A key counts where it starts a line (after blanks), is followed by "=" and
// matches without regard to case; the first such line wins. Its value runs to
// the line end.

/// The integer value of `key` clamped to min..max; `defaultValue` when the key
/// is missing or its value is empty or not "-"? digits (first 11 characters).
int INIGetInt(const char* key, int defaultValue, int minValue, int maxValue);

/// Copies at most `maxLength` characters of the value of `key` into `destination`
/// (maxLength + 1 bytes, NUL-terminated); a missing or empty value copies
/// `defaultValue` cut to maxLength - 1 characters. 0 when an argument is null
/// or maxLength is 0.
int INIGetString(const char* key, char* destination, const char* defaultValue, dword maxLength);

/// INISetString with `value` written as "%d".
int INISetInt(const char* key, int value);

/// Replaces the value of `key` in place, or appends "key=value" CR LF. 0 when
/// nothing changed (no open text, null argument, or the buffer cannot grow
/// enough in one 1024-byte step).
int INISetString(const char* key, const char* value);

/// 1 when `key` starts a line (so it is not commented out).
int INIKeyExists(const char* key);

/// Writes the open text to `fileName` at `location` (0 and 1 as 5), creating
/// the settings folders as needed; 1 when the whole text was written. The
/// current directory is left as it was.
int INISaveFile(const char* fileName, int location, const char* appName);

/// Frees the buffers; the engine is closed.
void INICloseFile();

/// Detaches the open state into `saved`; the engine is then closed and the
/// caller owns the buffers until INIRestoreState.
void INISaveState(INIState* saved);

/// Closes whatever is open and takes `saved` back as the open state.
void INIRestoreState(const INIState* saved);
