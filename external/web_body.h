// The web front end's request body: lines of key=value separated by a line
// feed; "dir", "file", "file_hex" and "inode" are kept.
#pragma once

#include "platform/tap_types.h"

/// Longest body the front end sends, and longest line of it.
constexpr dword kWebBodyMax = 8190;
constexpr dword kWebLineMax = 511;

struct WebBody {
  char dir[kWebLineMax + 1];      ///< "dir" value as received
  char file[kWebLineMax + 1];     ///< "file" value as received
  char fileHex[kWebLineMax + 1];  ///< "file_hex" value as received
  dword inode;                    ///< "inode" value, 0 when absent or not a number
  int hasDir;                     ///< a "dir" line was given
  int hasFile;                    ///< a "file" line was given
  int hasFileHex;                 ///< a "file_hex" line was given
  int linesIgnored;               ///< lines longer than kWebLineMax bytes
};

/// Parses `length` bytes of `body` (no NUL needed; a NUL ends the body early).
/// A later line overrides an earlier one with the same key; lines without
/// "=" and lines longer than kWebLineMax bytes are ignored. Logs each
/// key=value line at level 3.
void webParseBody(const char* body, dword length, WebBody* out);
