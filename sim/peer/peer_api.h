// What the simulator uses of EvloguePeer.tap.
#pragma once

#include "platform/tap_types.h"

/// The peer's plug-in id ("PEER").
constexpr dword kPeerTapId = 0x50454552;

/// One message the peer received: code and param2.
struct PeerMessage {
  dword code;
  dword param2;
};

extern "C" {
/// Sends message `code` to Evlogue; codes 2 and 17 carry a request block with
/// `inode`, `fileName` and `directory` (`rawBlock` non-zero: names without an
/// end). The result of Evlogue's handler.
using PeerSend = dword (*)(dword code, dword inode, const char* fileName, const char* directory,
                           dword rawBlock);
/// Copies up to `max` messages received since the last call and forgets them.
using PeerTakeMessages = int (*)(PeerMessage* out, int max);
}
