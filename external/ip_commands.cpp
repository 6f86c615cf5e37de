// Receiving inter-plug-in messages: the request handlers and their answers.
#include <cstring>

#include "archive/archive_prep.h"
#include "core/globals.h"
#include "core/logging.h"
#include "external/ip_protocol.h"
#include "external/tap_table.h"
#include "platform/tap_api.h"
#include "playback/loader.h"
#include "support/paths.h"

namespace {

// The blocked rule: while Evlogue's own screens are up, nothing else may use
// the loader's inputs. Logs `line`, answers 21 and returns true.
bool blocked(dword requester, const char* line) {
  // Either screen being up is enough to refuse. With both down, the request goes on and nothing is
  // sent here.
  if (gConfigActive == 0 && gDisplayActive == 0) return false;
  LogWriteEntry(2, line);
  ipSendBlocked(requester);
  return true;
}

void copyName(char* destination, const char* source) {
  // strncpy leaves the copy unterminated when the source fills all kLoaderNameSize - 1 bytes, so
  // the next line forces the end.
  std::strncpy(destination, source, kLoaderNameSize - 1);
  destination[kLoaderNameSize - 1] = '\0';
}

// Names the recording for the loader as the request block gives it.
void nameRecording(dword requester, dword inode, const char* fileName, const char* directory) {
  // The requester is kept as an int in gExternalRSVP; ipAnswerPopDown later casts it back to reach
  // the same plug-in.
  gExternalRSVP = static_cast<int>(requester);
  gExternalInode = inode;
  // Set to 1 together with the names. It is put back to 0 by forgetRecording and at the end of
  // every archive request.
  gExternalCommand = 1;
  copyName(gExternalFileName, fileName);
  copyName(gExternalDirectory, directory);
}

void forgetRecording() {
  gExternalCommand = 0;
  gExternalInode = 0;
  gExternalFileName[0] = '\0';
  gExternalDirectory[0] = '\0';
}

// Whether `text` ends within its `size` bytes.
bool terminated(const char* text, std::size_t size) {
  // memchr never looks past `size`, so a block whose name fills its whole array is caught without
  // reading beyond it.
  return std::memchr(text, '\0', size) != nullptr;
}

}  // namespace

dword ipCommandProcessor(dword /*event*/, dword code, dword param2) {
  // The switch handles only codes below 18. Answers such as 18 to 21 arriving here are dropped, as
  // is any code the switch does not list.
  if (code >= 18) return 0;
  switch (code) {
    case IP_AskAlive: ipSendAlive(param2); break;
    case IP_ShowInfo:
    case IP_PrepareArchive: {
      // Without a block there is no requester id to answer, so the request is logged and dropped
      // silently.
      if (param2 == 0) {
        LogWriteEntry(2, "External request without a request block, ignored.");
        break;
      }
      // The requester owns the block: take a copy before anything else runs.
      IpRequestBlock block;
      std::memcpy(&block, wordToPtr<const IpRequestBlock>(param2), sizeof block);
      const char* refusal = nullptr;
      // Termination is checked first because pathClimbs reads each name up to its NUL.
      if (!terminated(block.fileName, sizeof block.fileName) ||
          !terminated(block.directory, sizeof block.directory))
        refusal = "a name without its end";
      else if (pathClimbs(block.fileName) || pathClimbs(block.directory))
        refusal = "a name that leads out of its folder";
      if (refusal != nullptr) {
        LogPrintf(2, "Request block from TAP [0x%08lx] has %s, refused.",
                  static_cast<unsigned long>(block.requester), refusal);
        // A refusal is answered with the matching failure code and sent to the id inside the
        // block, not to param2, which is the block's address.
        if (code == IP_ShowInfo)
          ipSendShowInfoFailed(block.requester);
        else
          ipSendArchiveFailed(block.requester);
        break;
      }
      // The handlers receive pointers into the local copy, which live only for this call.
      // nameRecording copies them into the globals before this function returns.
      if (code == IP_ShowInfo)
        ipEXTERNALGotDisplay(block.requester, block.inode, block.fileName, block.directory);
      else
        ipEXTERNALArchive(block.requester, block.inode, block.fileName, block.directory);
      break;
    }
    case IP_PopUp: ipEXTERNALGotPopUp(param2); break;
    case IP_CheckCurrent: ipEXTERNALCheckCurrent(param2); break;
    default: break;
  }
  return 0;
}

void ipEXTERNALGotDisplay(dword requester, dword inode, const char* fileName,
                          const char* directory) {
  if (blocked(requester, "Request to display info when OSD visible, sending 'ipSendBlocked'."))
    return;
  // Cleared for each display request, so the later pop-down answer is 6 unless gPlaybackFlag is
  // set again meanwhile.
  gPlaybackFlag = 0;
  LogPrintf(2, "External request from TAP [0x%08lx], to display Info for iNode [%ld].",
            static_cast<unsigned long>(requester), static_cast<long>(inode));
  LogPrintf(2, "File name = '%s' '%s'.", directory, fileName);
  nameRecording(requester, inode, fileName, directory);
  // All three mode flags are cleared for a full load, unlike the check handler (check-only) and
  // the archive handler (silent archive).
  gCheckOnly = gSilentLoad = gSilentArchiveFlag = 0;
  if (checkPlayback() == 1) {
    LogWriteEntry(2, "Evlogue display succeeded, sending 'ipSendShowInfoSuccess'.");
    ipSendShowInfoSuccess(requester);
    return;
  }
  LogWriteEntry(2, "Evlogue display failed, sending 'ipSendShowInfoFailed'.");
  // Nothing is shown: later pop-up and check requests act on the recording
  // being played again, not on this one.
  forgetRecording();
  ipSendShowInfoFailed(requester);
}

void ipEXTERNALGotPopUp(dword requester) {
  if (blocked(requester, "Request to pop-up when OSD visible, sending 'ipSendBlocked'.")) return;
  LogPrintf(2, "External request from TAP [0x%08lx], to PopUp.",
            static_cast<unsigned long>(requester));
  // gExternalPopup is cleared before the load and set to 1 only after the success answer has been
  // sent. A failed pop-up leaves it at 0.
  gExternalPopup = gCheckOnly = gSilentLoad = gSilentArchiveFlag = 0;
  if (checkPlayback() == 1) {
    LogWriteEntry(2, "Evlogue PopUp succeeded, sending 'ipSendPopUpSuccess'.");
    ipSendPopUpSuccess(requester);
    gExternalPopup = 1;
    return;
  }
  LogWriteEntry(2, "Evlogue PopUp failed, sending 'ipSendPopUpFailed'.");
  ipSendPopUpFailed(requester);
}

void ipEXTERNALCheckCurrent(dword requester) {
  LogPrintf(2, "External request from TAP [0x%08lx], to check for EVLG.",
            static_cast<unsigned long>(requester));
  // This handler logs the request before applying the blocked rule, whereas the others log only
  // after passing it.
  if (blocked(requester, "Request to check current when OSD visible, sending 'ipSendBlocked'."))
    return;
  // Only the requester is recorded: no names or inode are set, so checkPlayback works with
  // whatever recording the globals already hold.
  gExternalRSVP = static_cast<int>(requester);
  gSilentLoad = gSilentArchiveFlag = 0;
  gCheckOnly = 1;
  // gCheckOnly is 1 only for this call and is reset whatever the result.
  const int found = checkPlayback();
  gCheckOnly = 0;
  // A found result with gHasArchive set answers 15 instead of 14. This branch writes no log line.
  if (found == 1 && gHasArchive != 0) {
    ipSendEvlgPresentArchive(requester);
  } else if (found == 1) {
    LogWriteEntry(2, "Evlogue found EVLG data in EVLG, sending 'ipSendEvlgPresent'.");
    ipSendEvlgPresent(requester);
  } else {
    LogWriteEntry(2, "Evlogue did not find EVLG data, sending 'ipSendEvlgAbsent'.");
    ipSendEvlgAbsent(requester);
  }
}

void ipEXTERNALArchive(dword requester, dword inode, const char* fileName, const char* directory) {
  if (blocked(requester,
              "Request to prepare for archive when OSD visible, sending 'ipSendBlocked'."))
    return;
  LogPrintf(2, "External request from TAP [0x%08lx], to check archive file.",
            static_cast<unsigned long>(requester));
  LogPrintf(2, "iNode = %ld, file name = '%s' '%s'.", static_cast<long>(inode), directory,
            fileName);
  nameRecording(requester, inode, fileName, directory);
  gCheckOnly = gSilentLoad = 0;
  gSilentArchiveFlag = 1;
  // Preset to 20 before the load. The request is answered as already archived only when
  // checkPlayback fails and has changed this value to 19.
  gSilentArchiveStatus = 20;
  if (checkPlayback() == 1) {
    // Only after a successful load is the record copied, using gPlayInode as the loader left it;
    // the copy's own result chooses between 18 and 20.
    if (copyEvlgToINF(static_cast<int>(gPlayInode)) == 1) {
      LogWriteEntry(2, "Evlogue external archive request success, sending 'ipSendArchiveSuccess'.");
      ipSendArchiveSuccess(requester);
    } else {
      LogWriteEntry(
          2, "Evlogue failed external archive, at copyEvlgToINF, sending 'ipSendArchiveFailed'.");
      ipSendArchiveFailed(requester);
    }
  } else if (gSilentArchiveStatus == 19) {
    LogWriteEntry(2, "Evlogue found file already archived, sending 'ipSendArchiveExisting'.");
    ipSendArchiveExisting(requester);
  } else {
    LogWriteEntry(
        2, "Evlogue failed external archive, at checkPlayback, sending 'ipSendArchiveFailed'.");
    ipSendArchiveFailed(requester);
  }
  // Loaded or refused with its records still held: either way they go now.
  releaseEvlgRecords();
  // Both flags are cleared after every outcome, so a later request does not inherit the archive
  // mode. The requester, inode and names stay set.
  gExternalCommand = 0;
  gSilentArchiveFlag = 0;
}

void ipAnswerPopDown() {
  // The id is the last requester stored by a display, archive or check request.
  const auto requester = static_cast<dword>(gExternalRSVP);
  if (gPlaybackFlag != 0)
    ipSendPlaybackSuccess(requester);
  else
    ipSendPopDownSuccess(requester);
  // This is checked after the notice is sent. If the requester has gone, that send has already
  // been logged as not found.
  if (HDD_TAP_isRunning(requester) == 0) {
    LogWriteEntry(2,
                  "It would appear that the calling TAP has unexpectedly exited.  Entering NORMAL "
                  "mode.");
    TAP_EnterNormal();
  }
}
