// The firmware's current directory of this plug-in, a stack to save and
// restore it, and a change of directory that learns the firmware's success
// value.
#pragma once

/// Size of a saved directory (and the least size HDD_TAP_GetCurrentDir needs).
constexpr int kDirEntrySize = 200;

/// Copies the running plug-in's current firmware directory into `destination`
/// (kDirEntrySize bytes; a longer directory is cut). 0 also when nothing could
/// be copied; -3 (and an empty text) when the plug-in table is not available.
int HDD_TAP_GetCurrentDir(char* destination);

/// Saves the current directory; 0 when 16 are saved already or it cannot be read.
int HDD_TAP_PushDir();

/// Changes back to the most recently saved directory and forgets it; the
/// result of HDD_ChangeDir, 0 when nothing is saved.
int HDD_TAP_PopDir();

/// Changes the firmware's current directory (any path form); 1 when done.
int HDD_ChangeDir(const char* directory);

/// Keeps the firmware's current directory for a scope: saved on the directory
/// stack when made and changed back when the scope ends. The stack is popped
/// only when the save pushed onto it, so a failed save never takes a saved
/// directory of the caller; with the stack full the directory is kept in the
/// guard itself and changed back from there.
struct SavedCurrentDir {
  SavedCurrentDir();
  ~SavedCurrentDir();
  SavedCurrentDir(const SavedCurrentDir&) = delete;
  SavedCurrentDir& operator=(const SavedCurrentDir&) = delete;

  int pushed;                 ///< 1 when the directory went onto the stack
  char spare[kDirEntrySize];  ///< the directory when it did not
};
