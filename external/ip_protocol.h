// The inter-plug-in command protocol: messages are events 0x0C00 delivered to
// another plug-in's event handler, with a message code in param1 and the
// sender's id (or the address of a request block) in param2.
#pragma once

#include <cstddef>

#include "platform/tap_types.h"

/// Evlogue's own plug-in id, which it sends as the sender of every message.
constexpr dword kIpEvlogueId = 0x45564C0A;
/// The event code of every message.
constexpr dword kIpEvent = 0x0C00;

enum : dword {
  IP_AskAlive = 0,
  IP_Alive = 1,
  IP_ShowInfo = 2,
  IP_ShowInfoSuccess = 3,
  IP_ShowInfoFailed = 4,
  IP_PopDownSuccess = 6,
  IP_PopDownFailed = 7,
  IP_PlaybackSuccess = 8,
  IP_PopUp = 9,
  IP_PopUpSuccess = 10,
  IP_PopUpFailed = 11,
  IP_CheckCurrent = 12,
  IP_EvlgPresent = 14,
  IP_EvlgPresentArchive = 15,
  IP_EvlgAbsent = 16,
  IP_PrepareArchive = 17,
  IP_ArchiveSuccess = 18,
  IP_ArchiveExisting = 19,
  IP_ArchiveFailed = 20,
  IP_Blocked = 21,
};

/// The request block of codes 2 and 17, owned by the requester.
struct IpRequestBlock {
  dword requester;      ///< plug-in id of the requester; answers go there
  dword inode;          ///< inode of the recording's `.inf`
  char fileName[256];   ///< the `.inf`'s file name, NUL-terminated
  char directory[256];  ///< the folder that holds it, NUL-terminated
};
static_assert(sizeof(IpRequestBlock) == 520);
static_assert(offsetof(IpRequestBlock, inode) == 4);
static_assert(offsetof(IpRequestBlock, fileName) == 8);
static_assert(offsetof(IpRequestBlock, directory) == 264);

// Sending operations: each sends its code to `tapId` with param2 = Evlogue's
// id and returns HDD_TAP_SendEvent's result (0 when `tapId` is not running).
dword ipAskAlive(dword tapId);
dword ipSendAlive(dword tapId);
dword ipSendShowInfoSuccess(dword tapId);
dword ipSendShowInfoFailed(dword tapId);
dword ipSendPopDownSuccess(dword tapId);
dword ipSendPopDownFailed(dword tapId);
dword ipSendPlaybackSuccess(dword tapId);
dword ipSendPopUp(dword tapId);
dword ipSendPopUpSuccess(dword tapId);
dword ipSendPopUpFailed(dword tapId);
dword ipSendCheckCurrent(dword tapId);
dword ipSendEvlgPresent(dword tapId);
dword ipSendEvlgPresentArchive(dword tapId);
dword ipSendEvlgAbsent(dword tapId);
dword ipSendArchiveSuccess(dword tapId);
dword ipSendArchiveExisting(dword tapId);
dword ipSendArchiveFailed(dword tapId);
dword ipSendBlocked(dword tapId);
/// Codes 2 and 17: write Evlogue's id into the block's first word and send the
/// block's address (`block` lies below 4 GiB, as everything the firmware shares).
dword ipSendShowInfo(dword tapId, IpRequestBlock* block);
dword ipSendPrepareArchive(dword tapId, IpRequestBlock* block);

/// The receiver of event 0x0C00: answers code 0, hands codes 2, 9, 12 and 17
/// to their handlers, ignores the rest. Always 0.
dword ipCommandProcessor(dword event, dword code, dword param2);

// The request handlers; each first applies the blocked rule (answer 21 while
// Evlogue's overlay or configuration screen is up).
void ipEXTERNALGotDisplay(dword requester, dword inode, const char* fileName,
                          const char* directory);
void ipEXTERNALGotPopUp(dword requester);
void ipEXTERNALCheckCurrent(dword requester);
void ipEXTERNALArchive(dword requester, dword inode, const char* fileName, const char* directory);

/// The overlay opened for another plug-in has closed: sends it notice 8 (the
/// user started playback from the overlay) or 6, and returns the receiver to
/// normal mode when that plug-in is no longer running.
void ipAnswerPopDown();
