// The playback loader end to end: a recording whose `.inf` header, EVLG file
// and "EVLGARCHIVE" block come from the input, loaded as the web front end
// asks for it ("getall", "getactive", "archive") or as the guide does for the
// recording being played (paused at any block). Every web reply must be valid
// JSON; afterwards no record set stays held, every block of the plug-in's
// memory is given back and no file is left open.
//
// Records are built from a few input bytes each (times, blocks, ids, flags)
// rather than taken whole (8,892 bytes each), then patched at input-given
// places, so that both sound and damaged record sets are reached quickly.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "capture/event_record.h"
#include "external/web_request.h"
#include "fuzz/fuzz_reader.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/reply_check.h"
#include "platform/tap_api.h"
#include "playback/loader.h"
#include "playback/loader_internal.h"
#include "sim/arena.h"
#include "sim/disk.h"
#include "sim/faults.h"
#include "sim/inf_file.h"
#include "sim/player.h"
#include "sim/plugin_memory.h"
#include "sim/receiver.h"
#include "support/plugin_files.h"
#include "support/time.h"

namespace {

constexpr char kMedia[] = "/mnt/hd/DataFiles/Film.rec";
constexpr off_t kBlocksOffset = 512000;  // where the `.inf`'s extension blocks begin
constexpr dword kBlockBytes = 9028;
constexpr int kMostRecords = 4;
constexpr int kMostPatches = 16;

void check(bool ok) {
  if (!ok) std::abort();
}

// The input read front to back (little-endian numbers), so that seeds are
// easy to write by hand; past its end it gives zeros.

std::string extensionBlock(const std::string& name, const std::string& payload) {
  std::string b = "TFr+";
  const auto nameLength = static_cast<std::uint32_t>(name.size() + 1);
  const auto payloadSize = static_cast<std::uint32_t>(payload.size());
  b.append(reinterpret_cast<const char*>(&nameLength), 4);
  b.append(reinterpret_cast<const char*>(&payloadSize), 4);
  return b + name + '\0' + payload;
}

// A record set from the input: a count, each record from 21 bytes, then
// patches of single bytes anywhere in the set and a cut.
std::string recordsFrom(FuzzReader& in, dword recordingStart) {
  const int count = in.in(0, kMostRecords);
  std::vector<EventRecord> records(static_cast<std::size_t>(count));
  for (EventRecord& r : records) {
    evlgInitRecord(&r);
    r.sequence = static_cast<dword>(in.in(0, 6));
    r.starttime = AddTime(recordingStart, in.in(-300, 600));
    r.endtime = AddTime(r.starttime, in.in(-30, 600));
    r.duration = static_cast<word>(in.number(2));
    r.blocks = static_cast<dword>(in.in(0, 2000));
    r.recordedsec = static_cast<dword>(in.in(0, 20000));
    r.startblock = static_cast<dword>(in.in(0, 2000));
    r.eventid = static_cast<word>(in.number(2));
    r.deleted = static_cast<byte>(in.in(0, 1));
    r.lcn = static_cast<word>(in.number(2));
    const std::string name = in.take(3);
    std::memcpy(r.name, name.data(), name.size());
    r.namelength = static_cast<byte>(std::strlen(r.name));
  }
  std::string bytes(reinterpret_cast<const char*>(records.data()),
                    records.size() * sizeof(EventRecord));
  const int patches = in.in(0, kMostPatches);
  for (int i = 0; i < patches && !bytes.empty(); i++) {
    const auto at = static_cast<std::size_t>(in.number(2)) % bytes.size();
    bytes[at] = static_cast<char>(in.number(1));
  }
  // A set that ends inside a record.
  const std::uint32_t cut = in.number(2);
  if (cut != 0 && cut < bytes.size()) bytes.resize(cut);
  return bytes;
}

char* arenaCopy(const std::string& text) {
  auto* p = static_cast<char*>(sim::arenaAlloc(text.size() + 1));
  check(p != nullptr);
  std::memcpy(p, text.c_str(), text.size() + 1);
  return p;
}

void webRequest(const char* function) {
  auto* request = static_cast<TMA1Request*>(sim::arenaAlloc(sizeof(TMA1Request)));
  check(request != nullptr);
  const std::string body = "dir=/DataFiles\nfile=Film.rec";
  char* name = arenaCopy(function);
  char* post = arenaCopy(body);
  request->function = ptrToWord(name);
  request->post = ptrToWord(post);
  request->postLength = static_cast<sdword>(body.size());
  TMA1_Handler(0x0C01, ptrToWord(request), 0);
  check(request->status == kWebStatusDone);
  checkReply(wordToPtr<const char>(request->reply), request->replyLength);
  request->status = kWebStatusRelease;
  TMA1_Handler(0x0C01, ptrToWord(request), 0);
  sim::arenaFree(post);
  sim::arenaFree(name);
  sim::arenaFree(request);
}

const char* const kFunctions[] = {"getall", "getactive", "archive"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzReceiverInput input;
  FuzzReader in{data, size};
  const word mjd = static_cast<word>(sim::mjdFromDate(2026, 12, 12));
  sim::setLocalTime(static_cast<std::int64_t>(mjd) * 86400 + 22 * 3600);
  const dword start = makeDwordTime(mjd, 20, 0);

  // The recording: media of some blocks, its `.inf` header, the records and
  // where they are, and how the loader is asked.
  const int where = in.in(0, 3);  // 1: EVLG file, 2: archive block, 3: both
  const int mode = in.in(0, 3);   // a web function, or 3: the guide on the played recording
  const auto blocks = static_cast<dword>(in.in(0, 2000));
  const auto pausedAt = static_cast<dword>(in.in(0, 2100));
  sim::InfHeader header;
  header.startTime = AddTime(start, in.in(-120, 120));
  header.recordedSeconds = static_cast<dword>(in.in(0, 30000));
  header.playbackBlock = static_cast<dword>(in.in(0, 2100));
  header.channelName = in.take(static_cast<std::size_t>(in.in(0, 34)));
  const std::string records = recordsFrom(in, start);
  const std::string otherBlock = in.take(in.size);

  const std::string inf = std::string(kMedia) + ".inf";
  fuzzPutFile(kMedia, "");
  check(::truncate(sim::hostPath(kMedia).c_str(), static_cast<off_t>(blocks) * kBlockBytes) == 0);
  fuzzPutFile(inf, sim::infHeaderImage(header));
  if (where >= 2) {
    const std::string chain =
        extensionBlock("Other", otherBlock) + extensionBlock("EVLGARCHIVE", records);
    const int fd = ::open(sim::hostPath(inf).c_str(), O_WRONLY);
    check(fd >= 0 && ::pwrite(fd, chain.data(), chain.size(), kBlocksOffset) ==
                         static_cast<ssize_t>(chain.size()));
    ::close(fd);
  }
  if (where == 1 || where == 3) {
    char evlg[kPluginFilePathSize];
    pluginFilePath(evlg, sizeof evlg, sim::inodeOf(sim::hostPath(inf)), ".EVLG");
    fuzzPutFile(evlg, records);
  }

  const std::size_t blocksBefore = sim::pluginMemory().liveBlocks;
  if (mode < 3) {
    webRequest(kFunctions[mode]);
  } else {
    std::string error;
    if (sim::playerStart(kMedia, &error)) {
      sim::playerJump(pausedAt, &error);
      sim::playerPause(&error);
    }
    if (checkPlayback() == 1) {
      // The selection is a record the loader kept, or none when every record
      // is flagged deleted (the overlay then shows no programme).
      bool anyKept = false;
      for (int i = 0; i < gEvlgMemRecs; i++) anyKept = anyKept || gEvlgMemPointer[i].deleted == 0;
      if (anyKept) {
        check(gINFcurrentRec >= 0 && gINFcurrentRec < gEvlgMemRecs);
        check(evlgRecord(gINFcurrentRec)->deleted == 0);
      } else {
        check(gINFcurrentRec == loader::kNoRetainedRecord && evlgRecord(gINFcurrentRec) == nullptr);
      }
    }
    releaseEvlgRecords();
    sim::playerStop(&error);
  }
  check(evlgRecordsHeld() == 0);
  check(sim::pluginMemory().liveBlocks == blocksBefore);
  check(sim::openPluginFiles() == 0);
  return 0;
}
