// The walkers over the firmware's EPG lists, fed a pool the input lays out:
// the search of a service's hash list for the event running now, and the
// measure of the entry size from the in-use pool. Entries sit side by side
// at an input-given size, with gaps; every link is 0, the list's head node or
// the link field of some entry, in any order (loops included), as firmware
// memory is trusted but its lists may be in any state. The search must give
// exactly the first running event of the service in list order; the measure
// must end with 0 or a plausible size.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "capture/epg_info.h"
#include "fuzz/fuzz_reader.h"
#include "fuzz/fuzz_support.h"
#include "platform/tap_types.h"
#include "sim/arena.h"
#include "sim/receiver.h"
#include "support/dst.h"
#include "support/time.h"

namespace {

constexpr int kMostEntries = 48;
constexpr dword kHashLink = offsetof(EPGFirmwareEntry, hashLink);
constexpr dword kPoolLink = offsetof(EPGFirmwareEntry, poolLink);

struct Service {
  word network, ts, service, sat;
};
constexpr Service kServices[] = {{1, 1101, 28106, 0}, {1, 1101, 28107, 0}, {1, 1101, 28106, 1}};

void check(bool ok) {
  if (!ok) std::abort();
}

void* hashHeadNode = nullptr;
void* poolHeadNode = nullptr;
void* hashHead(unsigned short, unsigned short, unsigned short) {
  return hashHeadNode;
}
void* poolHead() {
  return poolHeadNode;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzReceiverInput input;
  const word mjd = static_cast<word>(sim::mjdFromDate(2026, 12, 12));
  sim::setLocalTime(static_cast<std::int64_t>(mjd) * 86400 + 21 * 3600);
  const dword now = LocalTime2UTC(Now(nullptr), nullptr);

  FuzzReader in{data, size};
  const int count = 1 + in.byte() % kMostEntries;
  const int sizeChoice = in.byte();
  const dword step = sizeChoice < 64    ? 68
                     : sizeChoice < 128 ? 72
                     : sizeChoice < 192 ? 80
                                        : (48 + static_cast<dword>(sizeChoice % 93)) & ~3u;
  const Service wanted = kServices[in.byte() % 3];

  // Where each entry sits: side by side, with input-given gaps; the firmware
  // keeps its entries on 4-byte boundaries, and even a size the measure must
  // refuse holds both link fields (else a link would be a neighbour's flags).
  std::vector<dword> offsets(static_cast<std::size_t>(count));
  std::vector<int> choices(static_cast<std::size_t>(count) * 9);
  dword end = 0;
  for (int i = 0; i < count; i++) {
    for (int k = 0; k < 9; k++) choices[static_cast<std::size_t>(i) * 9 + k] = in.byte();
    const int gap = choices[static_cast<std::size_t>(i) * 9 + 8];
    offsets[static_cast<std::size_t>(i)] = end;
    end += step + (gap >= 0xE0 ? static_cast<dword>(gap - 0xE0) * 4 : 0);
  }
  const int hashFirst = in.byte();
  const int poolFirst = in.byte();

  // The pool, and the head nodes (a node holds the list's first link).
  auto* pool = static_cast<byte*>(sim::arenaAlloc(end + sizeof(EPGFirmwareEntry)));
  auto* heads = static_cast<dword*>(sim::arenaAlloc(2 * sizeof(dword)));
  check(pool != nullptr && heads != nullptr);
  hashHeadNode = &heads[0];
  poolHeadNode = &heads[1];
  auto entryAt = [&](int i) {
    return reinterpret_cast<EPGFirmwareEntry*>(pool + offsets[static_cast<std::size_t>(i)]);
  };
  // 0xFF: the end of the list (0); 0xFE: back to the head node; else an entry.
  auto linkTo = [&](int choice, dword field, const void* head) -> dword {
    if (choice == 0xFF) return 0;
    if (choice == 0xFE) return ptrToWord(head);
    return ptrToWord(entryAt(choice % count)) + field;
  };
  for (int i = 0; i < count; i++) {
    const int* c = &choices[static_cast<std::size_t>(i) * 9];
    EPGFirmwareEntry e;
    std::memset(&e, 0, sizeof e);
    const Service& s = kServices[c[0] % 3];
    e.networkId = s.network;
    e.tsId = s.ts;
    e.serviceId = s.service;
    e.satIndex = static_cast<word>(s.sat | (c[0] & 0xF0) << 4);  // the high byte does not count
    e.flags = static_cast<dword>(c[1]);
    e.startUTC = AddTime(now, (static_cast<int>(c[2]) - 128) * 5);
    e.endUTC = AddTime(e.startUTC, static_cast<int>(c[3]) - 16);
    e.eventId = static_cast<dword>(c[4] | c[5] << 8);
    e.hashLink = linkTo(c[6], kHashLink, hashHeadNode);
    e.poolLink = linkTo(c[7], kPoolLink, poolHeadNode);
    // Entries shorter than the struct overlap their neighbour's start: only
    // the fields the walkers read go in.
    std::memcpy(entryAt(i), &e, step < sizeof e ? step : sizeof e);
  }
  heads[0] = linkTo(hashFirst, kHashLink, hashHeadNode);
  heads[1] = linkTo(poolFirst, kPoolLink, poolHeadNode);

  // The model: the first running event of the service in list order, up to
  // the end, the head node or an entry seen before.
  const EPGFirmwareEntry* expected = nullptr;
  std::set<dword> seen;
  for (dword link = heads[0];
       link != 0 && link != ptrToWord(hashHeadNode) && !expected && seen.insert(link).second;) {
    const auto* e = wordToPtr<const EPGFirmwareEntry>(link - kHashLink);
    if (e->serviceId == wanted.service && e->tsId == wanted.ts && e->networkId == wanted.network &&
        (e->satIndex & 0xFF) == wanted.sat && (e->flags & 3) != 0 && e->startUTC <= now &&
        e->endUTC > now)
      expected = e;
    link = e->hashLink;
  }
  const void* found =
      Appl_GetSameTimeEvent(wanted.sat, wanted.network, wanted.ts, wanted.service, &hashHead);
  check(found == expected);

  const dword measured = EPGInfo_CalculateStructSize(&poolHead);
  check(measured == 0 || (measured >= 68 && measured <= 135));
  check(measured == 0 || EPGInfoStructSize == measured);

  sim::arenaFree(heads);
  sim::arenaFree(pool);
  return 0;
}
