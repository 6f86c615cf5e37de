#include "capture/epg_info.h"

#include <cstring>

#include "capture/capture_state.h"
#include "platform/tap_api.h"
#include "support/charset.h"
#include "support/dst.h"
#include "support/flash_tables.h"
#include "support/time.h"

EPGInfo EPGData;
dword EPGInfoStructSize = 0;
EPGInfoFilter EPGFilter;

namespace {

// Names and descriptions without a character-table selector are read as
// ISO 8859-9.
constexpr byte kDefaultCharTable = 9;
// A list longer than this is taken as damaged: the walk stops there.
constexpr int kMaxWalk = 1 << 16;
constexpr dword kHashLinkOffset = offsetof(EPGFirmwareEntry, hashLink);
constexpr dword kPoolLinkOffset = offsetof(EPGFirmwareEntry, poolLink);

dword firstLink(const void* headNode) {
  dword link;
  std::memcpy(&link, headNode, sizeof link);
  return link;
}

dword dataStatusOf(const EPGFirmwareEntry* e) {
  return e->flags & 0x3;
}

dword commonStep(dword a, dword b) {
  while (b != 0) {
    const dword r = a % b;
    a = b;
    b = r;
  }
  return a;
}

// Whether a walk of the pool has seen two entries: its result, a size or
// none, then stands for the session, and copies no longer walk the pool.
bool sizeSettled = false;

bool plausibleSize(dword size) {
  // Entries hold at least the fields up to citid, so a step below that is no
  // array of entries, and a step of twice that or more may span two entries
  // (only every other one in use).
  return size >= kEPGEntryShortest && size < 2 * kEPGEntryShortest;
}

// The entry size to copy with: measured, or the shortest layout while the
// size is not known.
dword entrySize() {
  if (EPGInfoStructSize == 0 && !sizeSettled) EPGInfo_CalculateStructSize();
  return EPGInfoStructSize != 0 ? EPGInfoStructSize : kEPGEntryShortest;
}

// The name: the first nameLength bytes of the text block. They go through a
// zero-filled copy first, so that nothing behind them is read (a character-
// table selector looks up to three bytes ahead).
void copyName(const EPGFirmwareEntry* e, const char* block, EPGInfo* info) {
  std::memset(info->name, 0, sizeof info->name);
  if (block != nullptr) {
    char raw[kEPGNameSize + 3] = {};
    std::memcpy(raw, block, e->nameLength);
    strncpyUC(info->name, sizeof info->name, raw, e->nameLength);
    StrMkUTF8(info->name, sizeof info->name, kDefaultCharTable);
  }
  info->namelength = static_cast<byte>(std::strlen(info->name));
}

// The short description: the NUL-terminated text right behind the name.
void copyDescription(const EPGFirmwareEntry* e, const char* block, EPGInfo* info) {
  std::memset(info->description, 0, sizeof info->description);
  if (block != nullptr) {
    strcpyUC(info->description, sizeof info->description, block + e->nameLength);
    StrMkUTF8(info->description, sizeof info->description, kDefaultCharTable);
  }
  info->descriptionlength = static_cast<byte>(std::strlen(info->description));
}

// Where to cut `text` (of `length` bytes) to at most `limit` bytes without
// splitting a UTF-8 sequence that runs across the cut.
std::size_t cutPoint(const char* text, std::size_t length, std::size_t limit) {
  if (length <= limit) return length;
  std::size_t at = limit >= kUTF8MaxBytes - 1 ? limit - (kUTF8MaxBytes - 1) : 0;
  while (at < limit) {
    const std::size_t available = length - at < kUTF8MaxBytes ? length - at : kUTF8MaxBytes;
    const int sequence = UTF8SequenceLength(text + at, available);
    if (sequence == 0) {
      at++;
    } else if (at + sequence > limit) {
      return at;
    } else {
      at += sequence;
    }
  }
  return limit;
}

// The extended text, byte for byte with its NUL separators; its length is
// what the field holds.
void copyExtendedText(const EPGFirmwareEntry* e, EPGInfo* info) {
  std::memset(info->text, 0, sizeof info->text);
  const char* ext = wordToPtr<const char>(e->extText);
  std::size_t length = ext != nullptr ? e->extTextLength : 0;
  length = cutPoint(ext, length, sizeof info->text - 1);
  if (length > 0) std::memcpy(info->text, ext, length);
  info->textlength = static_cast<word>(length);
}

}  // namespace

void EPGInfo_CopyData(const void* entry, EPGInfo* info, dword localStart, dword localEnd,
                      sword timeZone) {
  if (entry == nullptr || info == nullptr) return;
  const auto* e = static_cast<const EPGFirmwareEntry*>(entry);
  info->eventid = static_cast<word>(e->eventId);
  info->datastatus = static_cast<byte>(dataStatusOf(e));
  info->runningstatus = (e->flags >> 2) & 0x7;
  info->duration = static_cast<word>(((e->flags >> 20) & 0xFF) * 60 + ((e->flags >> 12) & 0xFF));
  info->starttime = localStart;
  info->endtime = localEnd;
  info->timezone = timeZone;
  info->satindex = e->satIndex;
  info->networkid = e->networkId;
  info->tsid = e->tsId;
  info->serviceid = e->serviceId;

  info->servicetype = 0;
  info->servicenum = 0;
  FlashServiceFindNum(static_cast<byte>(e->satIndex), e->networkId, e->tsId, e->serviceId,
                      &info->servicetype, &info->servicenum);

  std::memcpy(info->lang, e->language, sizeof e->language);
  info->lang[3] = '\0';
  info->parental = e->parental;

  const char* block = wordToPtr<const char>(e->textBlock);
  copyName(e, block, info);
  copyDescription(e, block, info);
  copyExtendedText(e, info);

  // The fields behind citid are read only when the entry holds them whole.
  info->citid = e->citid;
  const dword size = entrySize();
  const auto holds = [size](std::size_t offset, std::size_t length) {
    return offset + length <= size;
  };
  info->genre = holds(offsetof(EPGFirmwareEntry, genre), 1) ? e->genre : 0;
  info->sourceflag = holds(offsetof(EPGFirmwareEntry, sourceFlag), 1) ? e->sourceFlag : 0;
  info->eventextra = holds(offsetof(EPGFirmwareEntry, eventextra), 2) ? e->eventextra : 0;
  info->icechannel = holds(offsetof(EPGFirmwareEntry, icechannel), 2) ? e->icechannel : 0;
  if (holds(offsetof(EPGFirmwareEntry, unknown15), sizeof e->unknown15))
    std::memcpy(info->unknown15, e->unknown15, sizeof info->unknown15);
  else
    std::memset(info->unknown15, 0, sizeof info->unknown15);
}

const void* Appl_GetSameTimeEvent(word satIndex, word networkId, word tsId, word serviceId,
                                  FW_Appl_GetEvtListHeadInHash_t hashHead) {
  const void* head = Appl_GetEvtListHeadInHash(networkId, tsId, serviceId, hashHead);
  if (head == nullptr) return nullptr;
  const dword now = LocalTime2UTC(Now(nullptr), nullptr);
  const dword headWord = ptrToWord(head);
  dword link = firstLink(head);
  for (int steps = 0; link != 0 && link != headWord && steps < kMaxWalk; steps++) {
    const auto* e = wordToPtr<const EPGFirmwareEntry>(link - kHashLinkOffset);
    if (e->serviceId == serviceId && e->tsId == tsId && e->networkId == networkId &&
        (e->satIndex & 0xFF) == (satIndex & 0xFF) && dataStatusOf(e) != 0 && e->startUTC <= now &&
        e->endUTC > now)
      return e;
    link = e->hashLink;
  }
  return nullptr;
}

int EPGInfo_FindCurrent(int serviceType, int serviceNumber, EPGInfo* info) {
  if (info == nullptr) return 0;
  TYPE_TapChInfo channel;
  std::memset(&channel, 0, sizeof channel);
  const int found = TAP_Channel_GetInfo(serviceType & 0xFF, serviceNumber, &channel);
  std::memset(info, 0, sizeof *info);
  if (!found) return 0;
  const void* entry =
      Appl_GetSameTimeEvent(channel.satIdx, channel.orgNetId, channel.tsId, channel.svcId);
  if (entry == nullptr) return 0;
  const auto* e = static_cast<const EPGFirmwareEntry*>(entry);
  int offset = 0;
  const dword start = UTC2LocalTime(e->startUTC, &offset);
  const dword end = UTC2LocalTime(e->endUTC, nullptr);
  EPGInfo_CopyData(entry, info, start, end, static_cast<sword>(offset));
  return 1;
}

dword EPGInfo_CalculateStructSize(FW_Appl_GetEvtListHeadInUsePool_t poolHead) {
  const void* head = Appl_GetEvtListHeadInUsePool(poolHead);
  if (head == nullptr) return 0;
  const dword headWord = ptrToWord(head);
  dword step = 0, smallest = 0, previous = 0;
  dword link = firstLink(head);
  for (int steps = 0; link != 0 && link != headWord && steps < kMaxWalk; steps++) {
    const dword address = link - kPoolLinkOffset;
    if (previous != 0) {
      const dword distance = address > previous ? address - previous : previous - address;
      if (distance != 0) {
        step = commonStep(step, distance);
        if (smallest == 0 || distance < smallest) smallest = distance;
      }
    }
    previous = address;
    link = wordToPtr<const EPGFirmwareEntry>(address)->poolLink;
  }
  if (smallest != 0) sizeSettled = true;
  // The common step finds the size when no two entries in list order are
  // neighbours; in a pool made of several blocks the distance between blocks
  // spoils it, and the smallest distance stands in.
  const dword size = plausibleSize(step) ? step : plausibleSize(smallest) ? smallest : 0;
  if (size == 0) return 0;
  EPGInfoStructSize = size;
  return size;
}

void EPGInfo_Free() {
  if (EPGFilter.genres != nullptr) TAP_MemFree(EPGFilter.genres);
  std::memset(&EPGFilter, 0, sizeof EPGFilter);
}

int EPGInfo_GetNrFreeEntries() {
  return Appl_GetEvtCountInFreePool();
}

void resetEPGInfo() {
  EPGInfoStructSize = 0;
  sizeSettled = false;
  std::memset(&EPGData, 0, sizeof EPGData);
  std::memset(&EPGFilter, 0, sizeof EPGFilter);
}

void* Appl_GetEvtListHeadInHash(word networkId, word tsId, word serviceId,
                                FW_Appl_GetEvtListHeadInHash_t firmware) {
  return firmware != nullptr ? firmware(networkId, tsId, serviceId) : nullptr;
}

void* Appl_GetEvtListHeadInUsePool(FW_Appl_GetEvtListHeadInUsePool_t firmware) {
  return firmware != nullptr ? firmware() : nullptr;
}

dword Appl_TimeToLocal(dword utc, FW_Appl_TimeToLocal_t firmware) {
  return firmware != nullptr ? firmware(utc) : 0;
}

int Appl_GetEvtCountInFreePool(FW_Appl_GetEvtCountInFreePool_t firmware) {
  return firmware != nullptr ? firmware() : 0;
}
