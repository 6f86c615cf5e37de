/*
 * Sends every outgoing protocol message through one path. Each public function passes its code
 * either to send, which puts Evlogue's id in param2, or to sendBlock, which stamps that id into
 * the request block and passes the block's address instead. Both end in sendTo, which delivers
 * through tapSendEventTo and logs whenever the target was not found.
 */
#include "core/logging.h"
#include "external/ip_protocol.h"
#include "external/tap_table.h"

namespace {

// Sends `code` to `tapId`; an answer that finds no running plug-in (it has
// stopped, or its file cannot be read to learn its id) is logged, as the
// requester will wait for it in vain.
dword sendTo(dword tapId, dword code, dword param2) {
  bool found = false;
  // found stays false when the task table is unavailable, when tapId is 0, or when no slot
  // matches, so the log line covers all of these cases.
  const dword result = tapSendEventTo(tapId, kIpEvent, code, param2, &found);
  if (!found)
    LogPrintf(2, "Message %lu not sent: TAP [0x%08lx] was not found running.",
              static_cast<unsigned long>(code), static_cast<unsigned long>(tapId));
  return result;
}

dword send(dword tapId, dword code) {
  return sendTo(tapId, code, kIpEvlogueId);
}

dword sendBlock(dword tapId, dword code, IpRequestBlock* block) {
  // A null block sends nothing, returns 0 and writes no log line.
  if (block == nullptr) return 0;
  // The caller's requester field is always overwritten, so the receiver answers Evlogue whatever
  // the caller put there.
  block->requester = kIpEvlogueId;
  // The address travels as a dword; ipCommandProcessor turns it back with wordToPtr and copies the
  // block at once.
  return sendTo(tapId, code, ptrToWord(block));
}

}  // namespace

// Code 0 is the liveness question; the receiver's ipCommandProcessor answers it with code 1
// through ipSendAlive.
dword ipAskAlive(dword tapId) {
  return send(tapId, IP_AskAlive);
}
dword ipSendAlive(dword tapId) {
  return send(tapId, IP_Alive);
}
dword ipSendShowInfoSuccess(dword tapId) {
  return send(tapId, IP_ShowInfoSuccess);
}
dword ipSendShowInfoFailed(dword tapId) {
  return send(tapId, IP_ShowInfoFailed);
}
dword ipSendPopDownSuccess(dword tapId) {
  return send(tapId, IP_PopDownSuccess);
}
dword ipSendPopDownFailed(dword tapId) {
  return send(tapId, IP_PopDownFailed);
}
dword ipSendPlaybackSuccess(dword tapId) {
  return send(tapId, IP_PlaybackSuccess);
}
dword ipSendPopUp(dword tapId) {
  return send(tapId, IP_PopUp);
}
dword ipSendPopUpSuccess(dword tapId) {
  return send(tapId, IP_PopUpSuccess);
}
dword ipSendPopUpFailed(dword tapId) {
  return send(tapId, IP_PopUpFailed);
}
dword ipSendCheckCurrent(dword tapId) {
  return send(tapId, IP_CheckCurrent);
}
dword ipSendEvlgPresent(dword tapId) {
  return send(tapId, IP_EvlgPresent);
}
dword ipSendEvlgPresentArchive(dword tapId) {
  return send(tapId, IP_EvlgPresentArchive);
}
dword ipSendEvlgAbsent(dword tapId) {
  return send(tapId, IP_EvlgAbsent);
}
dword ipSendArchiveSuccess(dword tapId) {
  return send(tapId, IP_ArchiveSuccess);
}
dword ipSendArchiveExisting(dword tapId) {
  return send(tapId, IP_ArchiveExisting);
}
dword ipSendArchiveFailed(dword tapId) {
  return send(tapId, IP_ArchiveFailed);
}
dword ipSendBlocked(dword tapId) {
  return send(tapId, IP_Blocked);
}
dword ipSendShowInfo(dword tapId, IpRequestBlock* block) {
  return sendBlock(tapId, IP_ShowInfo, block);
}
dword ipSendPrepareArchive(dword tapId, IpRequestBlock* block) {
  return sendBlock(tapId, IP_PrepareArchive, block);
}
