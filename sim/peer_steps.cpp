// Scenario steps of the peer plug-in EvloguePeer.tap, which talks to Evlogue
// over the inter-plug-in protocol:
//   peer start | peer stop
//   peer send CODE [RECORDING] [inode=N] ["file=NAME"] ["dir=DIR"] [damaged]
//   peer expect CODE... | peer expect none
#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sim/disk.h"
#include "sim/peer/peer_api.h"
#include "sim/plugin.h"
#include "sim/receiver.h"
#include "sim/recorder.h"
#include "sim/scenario.h"
#include "sim/tap_table.h"

namespace sim {
namespace {

constexpr int kPeerSlot = 1;
// Every message the peer receives must carry this value in param2 for peer expect to pass.
constexpr dword kEvlogueId = 0x45564C0A;
// The firmware path the peer's slot is installed under; the file itself is loaded from
// peerHostFile().
constexpr char kPeerFile[] = "/mnt/hd/ProgramFiles/EvloguePeer.tap";

// Lives across steps. The library is loaded on the first start and stays open after stop, so a
// later start only reinstalls the slot.
struct Peer {
  PluginFile file;
  PeerSend send = nullptr;
  PeerTakeMessages take = nullptr;
  bool running = false;
};
Peer peer;

// The peer file lies beside the Evlogue.tap the simulator loaded.
std::string peerHostFile() {
  const auto& files = receiver().pluginFiles;
  const auto evlogue = files.find("/mnt/hd/ProgramFiles/Evlogue.tap");
  const std::string dir = evlogue != files.end()
                              ? std::filesystem::path(evlogue->second).parent_path().string()
                              : std::string(".");
  return dir + "/EvloguePeer.tap";
}

// Runs `call` as the peer (the running plug-in is its slot), then delivers
// the events that Evlogue asked the firmware to generate meanwhile.
template <typename Call>
dword asPeer(Call call) {
  // The caller's task and plug-in flag are restored before the queue is drained, so queued events
  // are delivered as the caller, not as the peer. The queue is read afresh on each pass, so events
  // queued during delivery are handled too, until it is empty or the receiver has exited.
  Receiver& r = receiver();
  const dword saved = _curTapTask;
  const bool inPlugin = r.inPlugin;
  _curTapTask = kPeerSlot;
  r.inPlugin = true;
  const dword result = call();
  r.inPlugin = inPlugin;
  _curTapTask = saved;
  while (!r.generated.empty() && !r.exited) {
    const PendingEvent next = r.generated.front();
    r.generated.pop_front();
    deliverEvent(next.event, next.param1, next.param2);
  }
  return result;
}

ScenarioResult startPeer(StepContext& c) {
  if (peer.running) return c.invalid("the peer is already running");
  if (peer.file.handle == nullptr) {
    std::string error;
    if (!openPluginFile(peerHostFile(), &peer.file, &error)) return c.invalid(error);
    peer.send = reinterpret_cast<PeerSend>(dlsym(peer.file.handle, "peerSend"));
    peer.take = reinterpret_cast<PeerTakeMessages>(dlsym(peer.file.handle, "peerTakeMessages"));
    if (peer.send == nullptr || peer.take == nullptr)
      return c.invalid("EvloguePeer.tap lacks peerSend or peerTakeMessages");
  }
  // The slot is opened and installed before tapMain runs, so the peer's own firmware calls during
  // start find their slot. The value tapMain returns is not checked.
  tapSlotOpen(kPeerSlot);
  tapSlotInstall(kPeerSlot, peer.file.eventHandler, kPeerFile, peerHostFile());
  asPeer([] { return static_cast<dword>(reinterpret_cast<int (*)()>(peer.file.tapMain)()); });
  peer.running = true;
  c.note("peer: started in slot 1");
  return kScenarioPassed;
}

ScenarioResult sendStep(StepContext& c) {
  const auto& w = c.words;
  long long code = 0;
  if (w.size() < 3 || !parseNumber(w[2], &code) || code < 0 || code > 0xFFFF)
    return c.invalid(
        "peer send CODE [RECORDING] [inode=N] [\"file=NAME\"] [\"dir=DIR\"] [damaged]");
  std::string file, dir;
  long long inode = 0;
  dword damaged = 0;
  // Options after CODE may come in any order, and a later one overrides an earlier one. For
  // example, a recording sets both file and dir, and a following file= or dir= then replaces that
  // value.
  for (std::size_t i = 3; i < w.size(); i++) {
    const std::string& a = w[i];
    if (a.rfind("inode=", 0) == 0) {
      if (!parseNumber(a.substr(6), &inode) || inode < 0 || inode > 0xFFFFFFFFLL)
        return c.invalid("inode=N");
    } else if (a.rfind("file=", 0) == 0) {
      file = a.substr(5);
    } else if (a.rfind("dir=", 0) == 0) {
      dir = a.substr(4);
    } else if (a == "damaged") {
      damaged = 1;
    } else {
      // A recording: its `.inf` in its folder under "/DataFiles", and the inode.
      std::string media, error;
      if (!recordingMediaPath(a, &media, &error)) return c.invalid(error);
      const std::string inf = media + ".inf";
      const std::size_t slash = inf.rfind('/');
      file = inf.substr(slash + 1);
      // For the media path "/mnt/hd/DataFiles/News.rec", the .inf path has its last slash at index
      // 17, so file becomes "News.rec.inf" and dir becomes "/DataFiles".
      dir = inf.substr(7, slash - 7);  // without "/mnt/hd"
      inode = static_cast<long long>(inodeOf(hostPath(inf)));
    }
  }
  if (!peer.running) return c.invalid("the peer is not running (peer start)");
  const dword result = asPeer([&] {
    return peer.send(static_cast<dword>(code), static_cast<dword>(inode), file.c_str(), dir.c_str(),
                     damaged);
  });
  c.note("peer: sent code " + std::to_string(code) + " (" + file + " in " + dir + "), answer " +
         std::to_string(result));
  return kScenarioPassed;
}

ScenarioResult expectStep(StepContext& c) {
  const auto& w = c.words;
  if (w.size() < 3) return c.invalid("peer expect CODE... or peer expect none");
  std::vector<dword> wanted;
  // "none" counts only as the sole word; it leaves wanted empty, so the step passes only if no
  // message arrived.
  if (!(w.size() == 3 && w[2] == "none")) {
    for (std::size_t i = 2; i < w.size(); i++) {
      long long code = 0;
      if (!parseNumber(w[i], &code) || code < 0) return c.invalid("peer expect CODE...");
      wanted.push_back(static_cast<dword>(code));
    }
  }
  // Only a loaded library is needed, not a running peer, so messages can still be checked after
  // peer stop.
  if (peer.file.handle == nullptr) return c.invalid("the peer was never started");
  PeerMessage got[64];
  // take also clears the peer's list, so each expect sees only the messages since the previous
  // one. The peer keeps at most 64, the size of this buffer.
  const int n = peer.take(got, 64);
  std::string list;
  bool fromEvlogue = true;
  for (int i = 0; i < n; i++) {
    list += (i ? " " : "") + std::to_string(got[i].code);
    if (got[i].param2 != kEvlogueId) fromEvlogue = false;
  }
  if (list.empty()) list = "none";
  // Codes must match exactly in number and order: expecting "2 5" fails on "5 2" and on "2 5 5".
  bool same = static_cast<std::size_t>(n) == wanted.size();
  for (int i = 0; same && i < n; i++) same = got[i].code == wanted[static_cast<std::size_t>(i)];
  if (!same) return c.failed("the peer received " + list);
  if (!fromEvlogue) return c.failed("a message to the peer did not come from Evlogue's id");
  c.note("peer: received " + list);
  return kScenarioPassed;
}

ScenarioResult peerStep(StepContext& c) {
  const auto& w = c.words;
  if (w.size() >= 2 && w[1] == "start" && w.size() == 2) return startPeer(c);
  if (w.size() == 2 && w[1] == "stop") {
    if (!peer.running) return c.invalid("the peer is not running");
    tapSlotClear(kPeerSlot);
    peer.running = false;
    c.note("peer: stopped");
    return kScenarioPassed;
  }
  if (w.size() >= 2 && w[1] == "send") return sendStep(c);
  if (w.size() >= 2 && w[1] == "expect") return expectStep(c);
  return c.invalid("peer start|stop|send|expect");
}

const bool registered = registerScenarioStep("peer", true, peerStep);

}  // namespace

// Unloads the library and returns every field to its default, so the next peer start loads the
// file again.
void peerReset() {
  if (peer.file.handle != nullptr) dlclose(peer.file.handle);
  peer = Peer{};
}

}  // namespace sim
