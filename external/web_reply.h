// The web front end's JSON replies. Each builder takes its memory from
// TAP_MemAlloc (the front end owns it afterwards) and always leaves valid
// JSON: echoed values are escaped like every other text, and a records reply
// whose memory cannot grow is cut after a whole event object with its closing
// lines written.
#pragma once

#include "capture/event_record.h"
#include "platform/tap_types.h"

/// The values a reply echoes as the front end sent them.
struct WebEcho {
  const char* file;     ///< "file" value as received (before any hex decoding)
  const char* dir;      ///< "dir" value as received
  const char* fileHex;  ///< "file_hex" value as received
  dword inode;          ///< the inode used: given or looked up
};

/// A reply under construction.
struct WebReply {
  char* text;    ///< TAP_MemAlloc'd, NUL-terminated; null when none could be had
  dword size;    ///< bytes of `text`
  dword length;  ///< bytes of reply text, without the NUL
};

/// Records reply of `count` records (`activeOnly`: only those not flagged
/// deleted) in `size` bytes first, grown as needed; "archived" says whether
/// they came from the archive block. False when not even the first `size`
/// bytes could be had (nothing allocated).
bool webReplyRecords(WebReply* reply, dword size, const EventRecord* records, int count,
                     int activeOnly, int archived, const WebEcho& echo);
/// Read functions without a records reply: `code` 2 ("No EVLG records found.")
/// or 1 ("Insufficient RAM."), with "error_records".
bool webReplyNoRecords(WebReply* reply, int code, int errorRecords, const WebEcho& echo);
/// "archive" replies: `code` 0, 11, 12 or 13.
bool webReplyArchive(WebReply* reply, int code, const WebEcho& echo);
/// Refusals without echo: 99 (screens up), 999 (no file or directory), 998
/// (unknown function), 997 (body not readable within its length).
bool webReplyRefusal(WebReply* reply, int code);
