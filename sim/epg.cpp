/*
 * Simulates the firmware's EPG event store in arena memory. It uses a fixed pool of entries of a
 * settable size. Each entry is linked by 32-bit words into an in-use list and into one of
 * kEpgBuckets hash lists, chosen from its network, transport stream and service ids and kept in
 * start-time order. ensureEpg makes the pool and list heads on first use. epgAddEvent inserts or
 * replaces by the four-id key, release undoes all of it, and the Appl_ functions hand the heads to
 * code that walks the lists itself. The entry size may change only while no events are held.
 */
#include "sim/epg.h"

#include <bitset>
#include <cstring>

#include "sim/arena.h"

namespace sim {
namespace {

// Offsets in an entry (see docs/epg.md).
constexpr int kFlagsAt = 0;
constexpr int kEventIdAt = 4;
constexpr int kStartAt = 8;
constexpr int kEndAt = 12;
constexpr int kNameLengthAt = 16;
constexpr int kParentalAt = 17;
constexpr int kNetworkIdAt = 18;
constexpr int kTsIdAt = 20;
constexpr int kServiceIdAt = 22;
constexpr int kSatIndexAt = 24;
constexpr int kLanguageAt = 27;
// The entry's node in its hash list. The list words point at this node, not at the entry start, so
// a walker subtracts this offset.
constexpr int kHashLinkAt = 32;
// The entry's node in the in-use list. It is also reached from the list by subtracting the offset.
constexpr int kPoolLinkAt = 40;
constexpr int kTextBlockAt = 48;
constexpr int kExtTextAt = 52;
constexpr int kExtLengthAt = 58;
constexpr int kCitidAt = 64;
constexpr int kGenreAt = 68;
constexpr int kSourceFlagAt = 69;
constexpr int kEventExtraAt = 70;
constexpr int kIceChannelAt = 72;
constexpr int kUnknown15At = 74;

// Texts get a few zero bytes behind them, as a firmware buffer would have:
// a reader that meets a three-byte character-table selector at the very end
// of the description still finds zeros.
constexpr std::size_t kTextPadding = 4;

struct State {
  int entrySize = kEpgDefaultEntrySize;
  // Allocated once by ensureEpg and freed again only when setEpgEntrySize picks another size.
  byte* pool = nullptr;                // kEpgPoolEntries entries back to back
  // Each head is an 8-byte node. An empty list is a head whose next and previous words both point
  // at itself.
  byte* heads = nullptr;               // kEpgBuckets hash heads, then the in-use head
  std::bitset<kEpgPoolEntries> taken;  // the pool's slots in use
  int used = 0;
};
State state;

void put16(byte* p, word v) {
  p[0] = static_cast<byte>(v);
  p[1] = static_cast<byte>(v >> 8);
}
void put32(byte* p, dword v) {
  for (int i = 0; i < 4; i++) p[i] = static_cast<byte>(v >> (8 * i));
}
word get16(const byte* p) {
  return static_cast<word>(p[0] | p[1] << 8);
}
dword get32(const byte* p) {
  return static_cast<dword>(p[0]) | static_cast<dword>(p[1]) << 8 | static_cast<dword>(p[2]) << 16 |
         static_cast<dword>(p[3]) << 24;
}

// List nodes: word 0 the next node, word 1 the previous one.
byte* nextOf(const byte* node) {
  return wordToPtr<byte>(get32(node));
}
byte* prevOf(const byte* node) {
  return wordToPtr<byte>(get32(node + 4));
}
// A circular list with this node as its sentinel: the walks stop on reaching the head again.
void makeEmpty(byte* head) {
  put32(head, ptrToWord(head));
  put32(head + 4, ptrToWord(head));
}
// Links node in as before's predecessor. Passing a head therefore appends at the list's tail.
void insertBefore(byte* node, byte* before) {
  byte* prev = prevOf(before);
  put32(node, ptrToWord(before));
  put32(node + 4, ptrToWord(prev));
  put32(prev, ptrToWord(node));
  put32(before + 4, ptrToWord(node));
}
void unlink(byte* node) {
  byte* prev = prevOf(node);
  byte* next = nextOf(node);
  put32(prev, ptrToWord(next));
  put32(next + 4, ptrToWord(prev));
  // Zeroes the unlinked node's words, so the entry no longer points into any list.
  put32(node, 0);
  put32(node + 4, 0);
}

byte* hashHead(int bucket) {
  return state.heads + 8 * bucket;
}
byte* poolHead() {
  return state.heads + 8 * kEpgBuckets;
}
byte* entryAt(int slot) {
  return state.pool + static_cast<std::size_t>(slot) * state.entrySize;
}

// Creates the pool and the list heads on first use.
bool ensureEpg() {
  if (state.pool != nullptr) return true;
  state.pool =
      static_cast<byte*>(arenaAlloc(static_cast<std::size_t>(kEpgPoolEntries) * state.entrySize));
  // One more head than there are buckets: the last one is the in-use list head.
  state.heads = static_cast<byte*>(arenaAlloc(8 * (kEpgBuckets + 1)));
  // Both allocations or neither: a half-made pool is freed, so the next call tries again.
  if (state.pool == nullptr || state.heads == nullptr) {
    arenaFree(state.pool);
    arenaFree(state.heads);
    state.pool = state.heads = nullptr;
    return false;
  }
  for (int b = 0; b <= kEpgBuckets; b++) makeEmpty(state.heads + 8 * b);
  state.taken.reset();
  state.used = 0;
  return true;
}

// Every entry in use, in the in-use list's order.
template <typename F>
void forEachEntry(F f) {
  if (state.pool == nullptr) return;
  for (byte* node = nextOf(poolHead()); node != poolHead();) {
    // The next node is read before f runs, so f may release the current entry, as epgClear does.
    byte* next = nextOf(node);
    f(node - kPoolLinkAt);
    node = next;
  }
}

byte* findEntry(word networkId, word tsId, word serviceId, word eventId) {
  // epgAddEvent replaces on a repeated key, so at most one entry matches.
  byte* found = nullptr;
  forEachEntry([&](byte* e) {
    if (get16(e + kNetworkIdAt) == networkId && get16(e + kTsIdAt) == tsId &&
        get16(e + kServiceIdAt) == serviceId && get16(e + kEventIdAt) == eventId)
      found = e;
  });
  return found;
}

word nextEventId(word networkId, word tsId, word serviceId) {
  word highest = 0;
  forEachEntry([&](byte* e) {
    if (get16(e + kNetworkIdAt) == networkId && get16(e + kTsIdAt) == tsId &&
        get16(e + kServiceIdAt) == serviceId && get16(e + kEventIdAt) > highest)
      highest = get16(e + kEventIdAt);
  });
  // The new id is one above the service's highest id. A service with no events gets 1.
  return static_cast<word>(highest + 1);
}

void freeTexts(byte* e) {
  arenaFree(wordToPtr(get32(e + kTextBlockAt)));
  arenaFree(wordToPtr(get32(e + kExtTextAt)));
  put32(e + kTextBlockAt, 0);
  put32(e + kExtTextAt, 0);
}

// The text block (name, then the NUL-terminated description) and the
// extended text, in the arena.
bool storeTexts(byte* e, const EpgEvent& ev) {
  const std::size_t description = ev.description.size();
  // The name is stored without a terminator; its length is in the byte at kNameLengthAt. The
  // description follows it, and the block has room for one NUL byte plus kTextPadding.
  auto* block = static_cast<byte*>(arenaAlloc(ev.name.size() + description + 1 + kTextPadding));
  if (block == nullptr) return false;
  std::memcpy(block, ev.name.data(), ev.name.size());
  std::memcpy(block + ev.name.size(), ev.description.data(), description);
  byte* ext = nullptr;
  // An empty extended text stores a null link and length 0.
  if (!ev.text.empty()) {
    ext = static_cast<byte*>(arenaAlloc(ev.text.size() + kTextPadding));
    if (ext == nullptr) {
      arenaFree(block);
      return false;
    }
    std::memcpy(ext, ev.text.data(), ev.text.size());
  }
  put32(e + kTextBlockAt, ptrToWord(block));
  put32(e + kExtTextAt, ptrToWord(ext));
  put16(e + kExtLengthAt, static_cast<word>(ev.text.size()));
  return true;
}

dword addMinutes(dword time, int minutes) {
  // Times are packed as day << 16, hour << 8, minute. Day 5 at 23:30 plus 45 minutes gives total
  // 8655, which is day 6, 00:15.
  const long long total = static_cast<long long>(time >> 16) * 1440 + ((time >> 8) & 0xFF) * 60 +
                          (time & 0xFF) + minutes;
  const long long ofDay = total % 1440;
  return static_cast<dword>((total / 1440) << 16 | (ofDay / 60) << 8 | ofDay % 60);
}

// Writes every field but the links; the tail only as far as the entry reaches.
void storeFields(byte* e, const EpgEvent& ev, word eventId) {
  const int hours = ev.durationMinutes / 60, minutes = ev.durationMinutes % 60;
  // Bits 0–1 hold the data status, 2–4 the running status, 12 upward the duration minutes, and 20
  // upward its hours. For example, 90 minutes stores minutes 30 and hours 1.
  put32(e + kFlagsAt, static_cast<dword>(ev.dataStatus & 0x3) |
                          static_cast<dword>(ev.runningStatus & 0x7) << 2 |
                          static_cast<dword>(minutes) << 12 | static_cast<dword>(hours) << 20);
  put32(e + kEventIdAt, eventId);
  put32(e + kStartAt, ev.startUtc);
  put32(e + kEndAt, addMinutes(ev.startUtc, ev.durationMinutes));
  e[kNameLengthAt] = static_cast<byte>(ev.name.size());
  e[kParentalAt] = ev.parental;
  put16(e + kNetworkIdAt, ev.networkId);
  put16(e + kTsIdAt, ev.tsId);
  put16(e + kServiceIdAt, ev.serviceId);
  put16(e + kSatIndexAt, ev.satIndex);
  for (int i = 0; i < 3; i++)
    e[kLanguageAt + i] = i < static_cast<int>(ev.language.size()) ? ev.language[i] : 0;
  put32(e + kCitidAt, ev.citid);
  // A 68-byte entry ends after citid. 72 bytes add the genre, source flag and eventExtra.
  if (state.entrySize >= 72) {
    e[kGenreAt] = ev.genre;
    e[kSourceFlagAt] = ev.sourceFlag;
    put16(e + kEventExtraAt, ev.eventExtra);
  }
  if (state.entrySize >= 80) {
    put16(e + kIceChannelAt, ev.iceChannel);
    // Copies unknown15 from offset 74, which must fit within the 80-byte entry.
    std::memcpy(e + kUnknown15At, ev.unknown15.data(), ev.unknown15.size());
  }
}

// Puts the entry into its service's hash list, in the order of start times.
void linkByStart(byte* e) {
  byte* head =
      hashHead(epgBucketOf(get16(e + kNetworkIdAt), get16(e + kTsIdAt), get16(e + kServiceIdAt)));
  byte* before = nextOf(head);
  // Start words compare as plain numbers, which orders them by day, then hour, then minute. Equal
  // starts go after the existing ones, so they keep the order they were added.
  while (before != head && get32(before - kHashLinkAt + kStartAt) <= get32(e + kStartAt))
    before = nextOf(before);
  insertBefore(e + kHashLinkAt, before);
}

// A new entry takes the lowest free slot.
int lowestFreeSlot() {
  // A search of the bitset; callers first check that the pool is not full, so a free slot exists.
  int slot = 0;
  while (state.taken.test(static_cast<std::size_t>(slot))) slot++;
  return slot;
}

void release(byte* e) {
  unlink(e + kHashLinkAt);
  unlink(e + kPoolLinkAt);
  freeTexts(e);
  std::memset(e, 0, state.entrySize);
  // The slot number comes from the entry's distance from the pool start, as in epgAddEvent.
  state.taken.reset(static_cast<std::size_t>((e - state.pool) / state.entrySize));
  state.used--;
}

}  // namespace

bool setEpgEntrySize(int size, std::string* error) {
  if (size != 68 && size != 72 && size != 80) {
    *error = "the entry size is 68, 72 or 80";
    return false;
  }
  if (state.used > 0) {
    *error = "the entry size cannot change while the EPG holds events";
    return false;
  }
  // The pool is freed only when the size really changes. ensureEpg below then allocates it at the
  // new size.
  if (state.pool != nullptr && size != state.entrySize) {
    arenaFree(state.pool);
    arenaFree(state.heads);
    state.pool = state.heads = nullptr;
  }
  state.entrySize = size;
  if (!ensureEpg()) {
    *error = "the arena has no room for the EPG pool";
    return false;
  }
  return true;
}

int epgEntrySize() {
  return state.entrySize;
}

void* epgAddEvent(const EpgEvent& ev, std::string* error) {
  if (ev.name.size() > 255) {
    *error = "an event name has at most 255 bytes";
    return nullptr;
  }
  if (ev.text.size() > 0xFFFF) {
    *error = "an extended text has at most 65535 bytes";
    return nullptr;
  }
  // A duration must be non-negative, and its hours above 255 are refused.
  if (ev.durationMinutes < 0 || ev.durationMinutes / 60 > 255) {
    *error = "a duration is 0 to 255 hours";
    return nullptr;
  }
  if (!ensureEpg()) {
    *error = "the arena has no room for the EPG pool";
    return nullptr;
  }
  // Event id 0 asks for a fresh id within the service. Any other id replaces an existing entry
  // with the same four ids.
  const word id = ev.eventId != 0 ? ev.eventId : nextEventId(ev.networkId, ev.tsId, ev.serviceId);
  byte* e = findEntry(ev.networkId, ev.tsId, ev.serviceId, id);
  const bool replacing = e != nullptr;
  if (!replacing) {
    if (state.used == kEpgPoolEntries) {
      *error = "the EPG pool is full";
      return nullptr;
    }
    // A new entry takes the lowest free slot. It is not counted as taken until its texts are
    // stored.
    e = entryAt(lowestFreeSlot());
  }
  // New texts first, so that a failure leaves the entry as it was.
  const dword oldBlock = get32(e + kTextBlockAt), oldExt = get32(e + kExtTextAt);
  const word oldExtLength = get16(e + kExtLengthAt);
  if (!storeTexts(e, ev)) {
    put32(e + kTextBlockAt, oldBlock);
    put32(e + kExtTextAt, oldExt);
    put16(e + kExtLengthAt, oldExtLength);
    *error = "the arena has no room for the event's texts";
    return nullptr;
  }
  // The old texts are freed only once the new ones are in place.
  arenaFree(wordToPtr(oldBlock));
  arenaFree(wordToPtr(oldExt));
  if (replacing) {
    // A replaced entry stays in the in-use list but leaves its hash list, since its start time may
    // change. linkByStart below puts it back in order.
    unlink(e + kHashLinkAt);
  } else {
    state.taken.set(static_cast<std::size_t>((e - state.pool) / state.entrySize));
    state.used++;
    // New entries join the end of the in-use list, so the list runs from oldest to newest.
    insertBefore(e + kPoolLinkAt, poolHead());
  }
  storeFields(e, ev, id);
  linkByStart(e);
  return e;
}

bool epgRemoveEvent(word networkId, word tsId, word serviceId, word eventId) {
  byte* e = findEntry(networkId, tsId, serviceId, eventId);
  if (e == nullptr) return false;
  release(e);
  return true;
}

void epgClear() {
  forEachEntry([](byte* e) { release(e); });
}

int epgEventCount() {
  return state.used;
}

int epgBucketOf(word networkId, word tsId, word serviceId) {
  // The three ids are summed as ints, so there is no 16-bit wrap: ids 1, 2 and 3 give 6, taken
  // modulo kEpgBuckets.
  return (networkId + tsId + serviceId) % kEpgBuckets;
}

void epgReset() {
  // Back to the default entry size and no pool. The arena blocks are not freed here, and the next
  // ensureEpg allocates anew.
  state = State{};
}

}  // namespace sim

// Gives a plug-in the hash head for a service, or null before any pool exists. Entries are reached
// by subtracting kHashLinkAt from each node.
void* Appl_GetEvtListHeadInHash(unsigned short networkId, unsigned short tsId,
                                unsigned short serviceId) {
  if (sim::state.pool == nullptr) return nullptr;
  return sim::hashHead(sim::epgBucketOf(networkId, tsId, serviceId));
}

void* Appl_GetEvtListHeadInUsePool() {
  return sim::state.pool == nullptr ? nullptr : sim::poolHead();
}

// Before the pool exists, this reports 0 free slots rather than the full pool.
int Appl_GetEvtCountInFreePool() {
  return sim::state.pool == nullptr ? 0 : sim::kEpgPoolEntries - sim::state.used;
}
