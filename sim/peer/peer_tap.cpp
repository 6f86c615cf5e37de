// EvloguePeer.tap: another plug-in on the simulated receiver that speaks the
// inter-plug-in protocol with Evlogue. The simulator asks it to send a
// request (peerSend) and collects the messages it received (peerTakeMessages).
// It uses the same plug-in table functions as Evlogue.
#include <cstring>

#include "external/ip_protocol.h"
#include "external/tap_table.h"
#include "platform/tap_api.h"
#include "sim/peer/peer_api.h"

#define TAP_SECTION(name) __attribute__((section(name), used))

extern "C" {

TAP_SECTION("._tap_header")
const char tapHeader[32] = {'T', 'F', 'A', 'P', 'M', 'I', 'P', 'S', 16, 0, 0, 0};
TAP_SECTION("._tap_id") const dword tapId = kPeerTapId;
TAP_SECTION("._tap_program_name") const char tapProgramName[64] = "Evlogue Peer";
TAP_SECTION("._tap_program_version") const char tapProgramVersion[64] = "1.0";
TAP_SECTION("._tap_author_name") const char tapAuthorName[64] = "The Evlogue developers";
TAP_SECTION("._tap_description")
const char tapDescription[128] = "Asks Evlogue for its guide and records the answers.";
TAP_SECTION("._tap_etcinfo") const char tapEtcInfo[64] = "Mar 31 2015";

}  // extern "C"

namespace {

constexpr int kMaxMessages = 64;
PeerMessage messages[kMaxMessages];
int messageCount = 0;

int peerMain() {
  return 1;
}

dword peerEventHandler(dword event, dword param1, dword param2) {
  if ((event & 0xFFFF) != kIpEvent) return param1;
  if (messageCount < kMaxMessages) messages[messageCount++] = PeerMessage{param1, param2};
  // Asked whether it runs: it answers as every plug-in of the protocol does.
  if (param1 == IP_AskAlive) HDD_TAP_SendEvent(param2, false, kIpEvent, IP_Alive, kPeerTapId);
  return 0;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void __TAP_Init_(void** entries) {
  entries[0] = reinterpret_cast<void*>(&peerMain);
  entries[1] = reinterpret_cast<void*>(&peerEventHandler);
}

__attribute__((visibility("default"))) dword peerSend(dword code, dword inode, const char* fileName,
                                                      const char* directory, dword rawBlock) {
  if (code != IP_ShowInfo && code != IP_PrepareArchive)
    return HDD_TAP_SendEvent(kIpEvlogueId, false, kIpEvent, code, kPeerTapId);
  auto* block = static_cast<IpRequestBlock*>(TAP_MemAlloc(sizeof(IpRequestBlock)));
  if (block == nullptr) return 0;
  block->requester = kPeerTapId;
  block->inode = inode;
  if (rawBlock != 0) {
    // A damaged block: both names fill their fields without an end.
    std::memset(block->fileName, 'A', sizeof block->fileName);
    std::memset(block->directory, 'B', sizeof block->directory);
  } else {
    std::strncpy(block->fileName, fileName, sizeof block->fileName - 1);
    block->fileName[sizeof block->fileName - 1] = '\0';
    std::strncpy(block->directory, directory, sizeof block->directory - 1);
    block->directory[sizeof block->directory - 1] = '\0';
  }
  const dword result = HDD_TAP_SendEvent(kIpEvlogueId, false, kIpEvent, code, ptrToWord(block));
  TAP_MemFree(block);
  return result;
}

__attribute__((visibility("default"))) int peerTakeMessages(PeerMessage* out, int max) {
  const int n = messageCount < max ? messageCount : max;
  std::memcpy(out, messages, sizeof(PeerMessage) * static_cast<unsigned>(n));
  messageCount = 0;
  return n;
}

}  // extern "C"

// The support library's warnings go to the log of the plug-in that links it;
// the peer keeps none.
void LogEntryQZLibPrintf(int /*toConsole*/, const char* /*format*/, ...) {}
