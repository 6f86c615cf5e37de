// The web front end's requests: the records of a recording as JSON, or its
// archive preparation.
#include <cstdio>
#include <cstring>

#include "archive/archive_prep.h"
#include "core/globals.h"
#include "core/logging.h"
#include "external/hex_text.h"
#include "external/web_body.h"
#include "external/web_reply.h"
#include "external/web_request.h"
#include "platform/tap_api.h"
#include "playback/loader.h"
#include "support/files.h"
#include "support/paths.h"

namespace {

// Active stands for both "getlive" and "getactive" and leaves out deleted records; Unknown is
// refused with 998 before any shared state is set.
enum class Function { Unknown, Active, All, Archive };

// Texts the record points to are the front end's; they are read only as far
// as a log line or a comparison needs.
constexpr int kLoggedText = 255;

// The request holds texts as 32-bit words; a zero word gives an empty text, so logging and
// functionOf never follow a null pointer.
const char* textAt(dword word) {
  return word != 0 ? wordToPtr<const char>(word) : "";
}

// Each length takes in the name's NUL: an exact match that reads no further than
// the shorter of the two texts.
// NOLINTBEGIN(bugprone-not-null-terminated-result)
Function functionOf(const char* name) {
  // For example "getallx" differs from "getall" at the seventh byte compared, 'x' against the NUL,
  // so it is Unknown.
  if (std::strncmp(name, "getlive", 8) == 0 || std::strncmp(name, "getactive", 10) == 0)
    return Function::Active;
  if (std::strncmp(name, "getall", 7) == 0) return Function::All;
  if (std::strncmp(name, "archive", 8) == 0) return Function::Archive;
  return Function::Unknown;
}
// NOLINTEND(bugprone-not-null-terminated-result)

// The body is read only within its stated length, which must hold its NUL.
bool bodyReadable(const TMA1Request& request) {
  // A negative length or one above kWebBodyMax is refused before any byte is read; without a body
  // pointer only length 0 passes.
  if (request.postLength < 0 || static_cast<dword>(request.postLength) > kWebBodyMax) return false;
  if (request.post == 0) return request.postLength == 0;
  const char* body = wordToPtr<const char>(request.post);
  // For a length of 5 the bytes at 0 to 5 are searched, so the NUL may sit right after the stated
  // text.
  return std::memchr(body, '\0', static_cast<dword>(request.postLength) + 1) != nullptr;
}

// `first` followed by `second` in a loader name buffer; false when it does not fit.
bool joined(char* destination, const char* first, const char* second) {
  const std::size_t a = std::strlen(first), b = std::strlen(second);
  // With kLoaderNameSize - 1 characters in all the names fit; with one more nothing is written.
  if (a + b >= kLoaderNameSize) return false;
  // NOLINTNEXTLINE(bugprone-not-null-terminated-result): `second` and its NUL follow
  std::memcpy(destination, first, a);
  std::memcpy(destination + a, second, b + 1);
  return true;
}

// Clears the three external flags whatever the outcome and hands the reply memory to the request,
// to be freed by the release call; a reply that could not be allocated leaves reply and length 0.
void finish(TMA1Request* request, const WebReply& reply) {
  gExternalCommand = 0;
  gSilentArchiveFlag = 0;
  gSilentLoad = 0;
  if (reply.text != nullptr) {
    request->reply = ptrToWord(reply.text);
    request->replyLength = reply.length;
  } else {
    request->reply = 0;
    request->replyLength = 0;
  }
  std::memcpy(request->contentType, "application/json", 17);
  request->status = kWebStatusDone;
  LogWriteEntry(3, "About to return to TMA1.");
}

void readRecords(Function function, const WebEcho& echo, WebReply* reply) {
  if (checkPlayback() != 1) {
    LogWriteEntry(3, "No EVLG records to return in TMA1 response.");
    webReplyNoRecords(reply, 2, gEvlgErrorRecords, echo);
    gEvlgMemRecs = 0;
    return;
  }
  // 11264 bytes a record plus 1024 for the fixed lines: 10 records ask for 113664 bytes, and
  // webReplyRecords grows the memory when an object does not fit.
  const dword size = static_cast<dword>(gEvlgMemRecs) * 11264 + 1024;
  if (!webReplyRecords(reply, size, gEvlgMemPointer, gEvlgMemRecs,
                       function == Function::Active ? 1 : 0, gHasArchive, echo)) {
    LogWriteEntry(1, "Unable to allocate RAM for TMA1 response.");
    // Read before the records are released, so the reply still reports how many were found.
    const int found = gEvlgMemRecs;
    releaseEvlgRecords();
    webReplyNoRecords(reply, 1, found, echo);
    gEvlgMemRecs = 0;
    return;
  }
  LogWriteEntry(3, "Allocated RAM for TMA1 response.");
  releaseEvlgRecords();
  LogWriteEntry(3, "Response prepared.");
}

// Codes: 0 copied, 11 already archived, 12 failed at the check, 13 failed at the copy; a status of
// 19 differs from the 20 the handler sets before the check.
void archiveRecording(const WebEcho& echo, WebReply* reply) {
  int code;
  if (checkPlayback() != 1) {
    if (gSilentArchiveStatus == 19) {
      LogWriteEntry(2, "Evlogue found file already archived for TMM1.");
      code = 11;
    } else {
      LogWriteEntry(2, "Evlogue failed external archive for TMA1, at checkPlayback.");
      code = 12;
    }
  } else {
    LogWriteEntry(3, "About to perform archive for TMA1.");
    if (copyEvlgToINF(static_cast<int>(echo.inode)) == 1) {
      LogWriteEntry(2, "Evlogue external archive request from TMA1 success.");
      code = 0;
    } else {
      LogWriteEntry(2, "Evlogue failed external archive for TMA1, at copyEvlgToINF.");
      code = 13;
    }
  }
  releaseEvlgRecords();
  webReplyArchive(reply, code, echo);
}

}  // namespace

// Called once to build the reply, which it leaves in the request with status done, and again with
// kWebStatusRelease to free it; returns 0 on every path.
dword TMA1_Handler(dword /*event*/, dword address, dword /*unused*/) {
  if (address == 0) return 0;
  auto* request = wordToPtr<TMA1Request>(address);
  if (request->status == kWebStatusRelease) {
    LogWriteEntry(2, "Processing TMA1 request to free memory.");
    if (request->reply != 0) TAP_MemFree(wordToPtr(request->reply));
    request->reply = 0;
    request->status = kWebStatusDone;
    return 0;
  }
  const char* name = textAt(request->function);
  // Each text is logged at most kLoggedText bytes long, so the log reads no further into the front
  // end's texts.
  LogPrintf(2,
            "Processing TMA1 command: Function = '%.*s', Action = '%.*s', TAP = '%.*s', "
            "Session = '%.*s'.",
            kLoggedText, name, kLoggedText, textAt(request->action), kLoggedText,
            textAt(request->tap), kLoggedText, textAt(request->session));
  LogPrintf(2, "Processing TMA1 command: PostLen = %d'.", static_cast<int>(request->postLength));

  WebReply reply{nullptr, 0, 0};
  // Refused with 99 while gConfigActive or gDisplayActive is set, before the body is parsed or any
  // shared state changes.
  if (gConfigActive != 0 || gDisplayActive != 0) {
    LogWriteEntry(2, "TMA1 request when OSD displayed, ignoring request.");
    webReplyRefusal(&reply, 99);
    finish(request, reply);
    return 0;
  }
  // Checked before parsing so webParseBody's strnlen stays inside the body; 997 is reported as
  // "Request not readable.".
  if (!bodyReadable(*request)) {
    LogWriteEntry(1, "TMA1 request body does not end within its length, refused.");
    webReplyRefusal(&reply, 997);
    finish(request, reply);
    return 0;
  }
  WebBody body;
  webParseBody(textAt(request->post), static_cast<dword>(request->postLength), &body);

  const Function function = functionOf(name);
  switch (function) {
    case Function::Active:
    case Function::All:
      gSilentLoad = 1;
      gSilentArchiveFlag = 0;
      LogWriteEntry(2, function == Function::All ? "TMA1 requested all records."
                                                 : "TMA1 requested active records.");
      break;
    case Function::Archive:
      gSilentArchiveFlag = 1;
      gSilentLoad = 0;
      LogWriteEntry(2, "TMA1 requested archive.");
      break;
    case Function::Unknown:
      LogWriteEntry(1, "TMA1 function not known, refused.");
      webReplyRefusal(&reply, 998);
      finish(request, reply);
      return 0;
  }

  char fileName[kWebLineMax + 1];
  std::snprintf(fileName, sizeof fileName, "%s", body.file);
  const bool hexGiven = body.hasFileHex && body.fileHex[0] != '\0';
  if (hexGiven) {
    LogPrintf(2, "'file_hex' present, raw value = '%s'.", fileName);
    std::snprintf(fileName, sizeof fileName, "%s", HexToText(body.fileHex));
    LogPrintf(2, "'file_hex' present, new value = '%s'.", fileName);
  }
  // A body with no "file" and an empty "file_hex" is refused with 999, as is one without "dir".
  if ((!body.hasFile && !hexGiven) || !body.hasDir) {
    LogWriteEntry(1, "File and/or Dir not provided from TMA1.");
    webReplyRefusal(&reply, 999);
    finish(request, reply);
    return 0;
  }

  char directory[kLoaderNameSize];
  char infName[kLoaderNameSize];
  // A prefix match: "/DataFiles/Films" becomes "/mnt/hd/DataFiles/Films", and any other dir is
  // used as given.
  const char* mount = std::strncmp(body.dir, "/DataFiles", 10) == 0 ? "/mnt/hd" : "";
  // A cut name would name another file, and ".." would lead out of the
  // folder the request names: such a recording is not found.
  const char* refusal = nullptr;
  // Lengths come first, so pathClimbs sees only whole names. A refusal echoes the received inode
  // and answers 12 for an archive, or 2 with no error records for a read.
  if (!joined(directory, mount, body.dir) || !joined(infName, fileName, ".inf"))
    refusal = "TMA1 file or directory name too long.";
  else if (pathClimbs(directory) || pathClimbs(infName))
    refusal = "TMA1 file or directory name leads out of its folder, refused.";
  if (refusal != nullptr) {
    LogWriteEntry(1, refusal);
    const WebEcho echo{body.file, body.dir, body.fileHex, body.inode};
    if (function == Function::Archive)
      webReplyArchive(&reply, 12, echo);
    else
      webReplyNoRecords(&reply, 2, 0, echo);
    finish(request, reply);
    return 0;
  }
  dword inode = body.inode;
  if (inode == 0) {
    // Each joined name holds at most kLoaderNameSize - 1 characters, so both names with the slash
    // and the NUL fit.
    char path[2 * kLoaderNameSize];
    std::snprintf(path, sizeof path, "%s/%s", directory, infName);
    LogPrintf(2, "iNode not provided, looking for '%s'.", path);
    inode = static_cast<dword>(HDD_GetInodeByFileName(path));
  }
  LogPrintf(3, "About to get Evlogue data for '%s/%s', iNode = %ld.", directory, infName,
            static_cast<long>(inode));

  // Set before archiveRecording or readRecords calls checkPlayback; finish clears gExternalCommand
  // afterwards.
  gExternalRSVP = static_cast<int>(request->requester);
  gExternalInode = inode;
  gExternalCommand = 1;
  std::memcpy(gExternalFileName, infName, sizeof gExternalFileName);
  std::memcpy(gExternalDirectory, directory, sizeof gExternalDirectory);
  gSilentArchiveStatus = 20;
  gEvlgMemRecs = 0;
  gCheckOnly = 0;

  // The echo carries the inode actually used, which is the looked-up one when none was given.
  const WebEcho echo{body.file, body.dir, body.fileHex, inode};
  if (function == Function::Archive)
    archiveRecording(echo, &reply);
  else
    readRecords(function, echo, &reply);
  finish(request, reply);
  return 0;
}
