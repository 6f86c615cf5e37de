// Access to the firmware's EPG: the event running now on a service, found in
// the firmware's hash lists and copied into a self-contained EPGInfo with
// local times, UTF-8 name and description and the service's type and number.
// The firmware's entry layout and the rule for texts that do not fit their
// field are in docs/epg.md.
#pragma once

#include <cstddef>

#include "platform/firmware_symbols.h"
#include "platform/tap_types.h"

/// One firmware event entry as the plug-in reads it. Entries are 68, 72 or 80
/// bytes long depending on the firmware; the fields from `genre` on exist
/// only when the measured entry size reaches them. Links and text pointers
/// are 32-bit addresses; a link points at its own offset in the next entry
/// (or at the list's head node).
struct EPGFirmwareEntry {
  dword flags;      ///< bits 0-1 data status, 2-4 running status, 12-19 minutes, 20-27 hours
  dword eventId;    ///< the id in the low 16 bits
  dword startUTC;   ///< dword time
  dword endUTC;     ///< dword time
  byte nameLength;  ///< bytes of the name at the start of the text block
  byte parental;
  word networkId;
  word tsId;
  word serviceId;
  word satIndex;  ///< its low byte is the index
  byte reserved26;
  char language[3];
  word reserved30;
  dword hashLink;  ///< next entry in the service's hash list (its offset 32)
  dword reserved36;
  dword poolLink;  ///< next entry in the in-use pool (its offset 40)
  dword reserved44;
  dword textBlock;  ///< the name, then the NUL-terminated short description
  dword extText;    ///< extended text, segments separated by NUL
  word reserved56;
  word extTextLength;
  dword reserved60;
  dword citid;
  // From here on only on firmware with longer entries.
  byte genre;
  byte sourceFlag;
  word eventextra;
  word icechannel;
  byte unknown15[6];
};
static_assert(offsetof(EPGFirmwareEntry, eventId) == 4);
static_assert(offsetof(EPGFirmwareEntry, startUTC) == 8);
static_assert(offsetof(EPGFirmwareEntry, endUTC) == 12);
static_assert(offsetof(EPGFirmwareEntry, nameLength) == 16);
static_assert(offsetof(EPGFirmwareEntry, parental) == 17);
static_assert(offsetof(EPGFirmwareEntry, networkId) == 18);
static_assert(offsetof(EPGFirmwareEntry, tsId) == 20);
static_assert(offsetof(EPGFirmwareEntry, serviceId) == 22);
static_assert(offsetof(EPGFirmwareEntry, satIndex) == 24);
static_assert(offsetof(EPGFirmwareEntry, language) == 27);
static_assert(offsetof(EPGFirmwareEntry, hashLink) == 32);
static_assert(offsetof(EPGFirmwareEntry, poolLink) == 40);
static_assert(offsetof(EPGFirmwareEntry, textBlock) == 48);
static_assert(offsetof(EPGFirmwareEntry, extText) == 52);
static_assert(offsetof(EPGFirmwareEntry, extTextLength) == 58);
static_assert(offsetof(EPGFirmwareEntry, citid) == 64);
static_assert(offsetof(EPGFirmwareEntry, genre) == 68);
static_assert(offsetof(EPGFirmwareEntry, sourceFlag) == 69);
static_assert(offsetof(EPGFirmwareEntry, eventextra) == 70);
static_assert(offsetof(EPGFirmwareEntry, icechannel) == 72);
static_assert(offsetof(EPGFirmwareEntry, unknown15) == 74);
static_assert(sizeof(EPGFirmwareEntry) == 80);

/// The shortest entry: the fields up to `citid`. A field behind it is read
/// only from an entry that holds it whole (72 bytes: up to `eventextra`).
constexpr dword kEPGEntryShortest = 68;

/// Field sizes of the texts in an EPGInfo.
constexpr std::size_t kEPGNameSize = 256;
constexpr std::size_t kEPGDescriptionSize = 256;
constexpr std::size_t kEPGTextSize = 8192;

/// One event copied out of the firmware; copied and compared as a whole.
struct EPGInfo {
  word eventid;
  byte datastatus;      ///< flags bits 0-1
  dword runningstatus;  ///< flags bits 2-4
  dword starttime;      ///< local dword time
  dword endtime;        ///< local dword time
  sword timezone;       ///< minutes from UTC applied to the start
  word duration;        ///< minutes
  word satindex;
  word networkid;
  word tsid;
  word serviceid;
  dword servicetype;  ///< from the flash service table
  dword servicenum;   ///< from the flash service table
  char lang[4];       ///< three letters and NUL
  byte parental;
  byte namelength;
  byte descriptionlength;
  word textlength;                        ///< bytes of `text` in use, NUL separators included
  char name[kEPGNameSize];                ///< UTF-8
  char description[kEPGDescriptionSize];  ///< UTF-8
  char text[kEPGTextSize];                ///< as broadcast; segments separated by NUL
  dword citid;
  byte genre;
  byte sourceflag;
  word eventextra;
  word icechannel;
  byte unknown15[6];
};
static_assert(sizeof(EPGInfo) == 8768);
static_assert(offsetof(EPGInfo, datastatus) == 2);
static_assert(offsetof(EPGInfo, runningstatus) == 4);
static_assert(offsetof(EPGInfo, starttime) == 8);
static_assert(offsetof(EPGInfo, timezone) == 16);
static_assert(offsetof(EPGInfo, satindex) == 20);
static_assert(offsetof(EPGInfo, servicetype) == 28);
static_assert(offsetof(EPGInfo, servicenum) == 32);
static_assert(offsetof(EPGInfo, lang) == 36);
static_assert(offsetof(EPGInfo, parental) == 40);
static_assert(offsetof(EPGInfo, textlength) == 44);
static_assert(offsetof(EPGInfo, name) == 46);
static_assert(offsetof(EPGInfo, description) == 302);
static_assert(offsetof(EPGInfo, text) == 558);
static_assert(offsetof(EPGInfo, citid) == 8752);
static_assert(offsetof(EPGInfo, genre) == 8756);
static_assert(offsetof(EPGInfo, eventextra) == 8758);
static_assert(offsetof(EPGInfo, icechannel) == 8760);
static_assert(offsetof(EPGInfo, unknown15) == 8762);

/// The shared scratch event that the recording monitor fills for each slot.
extern EPGInfo EPGData;

/// The firmware's entry size in bytes once measured; 0 until then.
extern dword EPGInfoStructSize;

/// A query filter of the access layer; EPGInfo_Free clears it.
struct EPGInfoFilter {
  byte* genres;      ///< genre list from TAP_MemAlloc, owned by the filter; may be null
  dword genreCount;  ///< entries in `genres`
};
extern EPGInfoFilter EPGFilter;

/// Fills `info` with the event running now on the service (type, number as
/// TAP_Channel_GetInfo takes them) and returns 1; 0 with `info` zeroed when
/// there is none or the channel cannot be read (0 also for a null `info`).
int EPGInfo_FindCurrent(int serviceType, int serviceNumber, EPGInfo* info);

/// Fills `info` from the firmware entry `entry` with the given local start and
/// end and the offset applied to the start; nothing when either is null.
void EPGInfo_CopyData(const void* entry, EPGInfo* info, dword localStart, dword localEnd,
                      sword timeZone);

/// The firmware entry running now (start <= now < end, in UTC) on the service,
/// with a non-zero data status; null when there is none. `hashHead` is the
/// firmware's hash-list function (null: missing).
const void* Appl_GetSameTimeEvent(
    word satIndex, word networkId, word tsId, word serviceId,
    FW_Appl_GetEvtListHeadInHash_t hashHead = FW_Appl_GetEvtListHeadInHash());

/// Measures the firmware's entry size from the in-use pool: the common step of
/// the distances between consecutive entries when it lies from 68 to 135
/// bytes, else the smallest distance when that does. Keeps it in
/// EPGInfoStructSize and returns it, or returns 0 (nothing kept) when it
/// cannot be measured. Copies measure only until a walk has seen two entries.
/// `poolHead` is the firmware's in-use pool function (null: missing).
dword EPGInfo_CalculateStructSize(
    FW_Appl_GetEvtListHeadInUsePool_t poolHead = FW_Appl_GetEvtListHeadInUsePool());

/// Releases what the access layer holds (the query filter); called after each lookup.
void EPGInfo_Free();

/// Free entries in the firmware's EPG pool; 0 without the firmware function.
int EPGInfo_GetNrFreeEntries();

// Thin wrappers over the firmware's functions, answering 0 or null when the
// firmware lacks one. The last argument is the firmware's function (null:
// missing); it also keeps these apart from the firmware's own symbols.
/// Head node of the hash list that holds the service's events, or null.
void* Appl_GetEvtListHeadInHash(
    word networkId, word tsId, word serviceId,
    FW_Appl_GetEvtListHeadInHash_t firmware = FW_Appl_GetEvtListHeadInHash());
/// Head node of the in-use pool list, or null.
void* Appl_GetEvtListHeadInUsePool(
    FW_Appl_GetEvtListHeadInUsePool_t firmware = FW_Appl_GetEvtListHeadInUsePool());
/// The firmware's conversion of a UTC dword time to local time; 0 without it.
dword Appl_TimeToLocal(dword utc, FW_Appl_TimeToLocal_t firmware = FW_Appl_TimeToLocal());
/// Free entries in the firmware's EPG pool; 0 without the function.
int Appl_GetEvtCountInFreePool(
    FW_Appl_GetEvtCountInFreePool_t firmware = FW_Appl_GetEvtCountInFreePool());
