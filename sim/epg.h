// The firmware's EPG: event entries in the firmware's own layout, taken from
// one contiguous pool in the arena (entry size 68, 72 or 80 bytes), kept in
// hash lists by service and in the in-use pool list. Both lists are circular
// and doubly linked through the words at entry offsets 32/36 (hash) and 40/44
// (in use); a link holds the address of that offset in the next entry, or of
// the list's head node (two words, next and previous). Times are UTC dword
// times. The layout is described in docs/epg.md.
#pragma once

#include <array>
#include <string>

#include "platform/tap_types.h"

namespace sim {

constexpr int kEpgBuckets = 64;        ///< hash lists; services may share one
constexpr int kEpgPoolEntries = 2048;  ///< entries in the firmware's pool
constexpr int kEpgDefaultEntrySize = 80;

/// One event as the scenario describes it.
struct EpgEvent {
  word networkId = 0;
  word tsId = 0;
  word serviceId = 0;
  word satIndex = 0;
  word eventId = 0;  ///< 0: the next free id of the service
  dword startUtc = 0;
  int durationMinutes = 0;
  byte dataStatus = 1;     ///< flags bits 0-1
  byte runningStatus = 4;  ///< flags bits 2-4
  byte parental = 0;
  std::string language = "deu";  ///< three letters
  std::string name;              ///< DVB bytes, at most 255
  std::string description;       ///< DVB bytes; the firmware ends it with a NUL
  std::string text;              ///< extended text, segments separated by NUL
  dword citid = 0;
  byte genre = 0;                   ///< stored only with entries of 72 bytes or more
  byte sourceFlag = 0;              ///< likewise
  word eventExtra = 0;              ///< likewise
  word iceChannel = 0;              ///< stored only with 80-byte entries
  std::array<byte, 6> unknown15{};  ///< likewise
};

/// Sets the entry size (68, 72 or 80); refused with `*error` while events exist.
bool setEpgEntrySize(int size, std::string* error);
int epgEntrySize();

/// Adds `event`, or replaces in place the event of its service with the same
/// id. Returns the entry, or null with `*error` (bad values, pool full).
void* epgAddEvent(const EpgEvent& event, std::string* error);
/// Removes the event `eventId` of a service; false when there is none.
bool epgRemoveEvent(word networkId, word tsId, word serviceId, word eventId);
/// Removes every event.
void epgClear();
/// Events in the pool now.
int epgEventCount();
/// The hash list a service's events are kept in.
int epgBucketOf(word networkId, word tsId, word serviceId);

/// Forgets the EPG (a fresh receiver, whose arena is reset alongside): until
/// the first event or entry-size setting the firmware has no EPG lists.
void epgReset();

}  // namespace sim

// The firmware's functions, exported under their C++ names.
/// Head node of the hash list of the service, or null while there is no EPG.
void* Appl_GetEvtListHeadInHash(unsigned short networkId, unsigned short tsId,
                                unsigned short serviceId);
/// Head node of the in-use pool list, or null while there is no EPG.
void* Appl_GetEvtListHeadInUsePool();
/// Free entries in the pool (0 while there is no EPG).
int Appl_GetEvtCountInFreePool();
