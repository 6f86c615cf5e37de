// The EventRecord: one programme event seen on a recording's channel, an
// 8892-byte little-endian image that is the same in the EVLG file, in the
// loader's mapping and in the recording's archive block. An EVLG file is N >= 1
// such records back to back, without header or trailer.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "platform/tap_types.h"

static_assert(std::endian::native == std::endian::little,
              "the record image is the in-memory structure of a little-endian target");

constexpr char kEvlgMagic[4] = {'E', 'V', 'L', 'G'};
constexpr word kEvlgVersion = 2;
constexpr int kEvlgRecordSize = 8892;

struct EventRecord {
  char magic[4];          ///< "EVLG", no terminator
  word database_version;  ///< kEvlgVersion
  byte reserved6[2];
  dword sequence;          ///< 1, 2, ... within the recording
  dword record_timestamp;  ///< local dword time of writing
  byte record_seconds;     ///< its seconds
  byte reserved17[3];
  dword recordedsec;  ///< seconds the slot had recorded
  word lcn;           ///< logical channel number; 0 when unknown
  char chname[32];    ///< channel name; empty when unknown
  byte deleted;       ///< 1: discarded by the loader
  byte reserved59;
  sdword nextrecord;  ///< -1 when written; the loader's chain
  word eventid;
  byte datastatus;
  byte runningstatus;
  dword starttime;  ///< local dword time
  dword endtime;    ///< local dword time
  sword timezone;   ///< minutes from UTC, daylight saving included
  word duration;    ///< minutes
  word satindex;
  word networkid;
  word tsid;
  word serviceid;
  byte servicetype;  ///< 0 TV, 1 radio
  byte reserved89[3];
  dword servicenum;
  char lang[4];  ///< ISO 639 code and NUL
  byte parental;
  byte namelength;
  byte descriptionlength;
  byte reserved103;
  word textlength;        ///< length of all segments of the extended text
  char name[256];         ///< UTF-8
  char description[256];  ///< UTF-8
  char text[8192];        ///< as broadcast, up to its first segment's end
  byte reserved8810[2];
  dword citid;
  byte genre;
  byte sourceflag;
  word eventextra;
  word icechannel;
  byte unknown15[6];
  dword blocks;        ///< recording length in blocks when written
  dword startblock;    ///< remembered start position; 0 when written
  dword effectiveend;  ///< end computed by the loader; 0 when written
  byte satflag;        ///< 1: satellite found in the flash table
  byte reserved8841;
  word satposition;  ///< that satellite's position; 0 when not found
  byte reserved8844[48];
};

static_assert(sizeof(EventRecord) == kEvlgRecordSize);
static_assert(offsetof(EventRecord, magic) == 0);
static_assert(offsetof(EventRecord, database_version) == 4);
static_assert(offsetof(EventRecord, reserved6) == 6);
static_assert(offsetof(EventRecord, sequence) == 8);
static_assert(offsetof(EventRecord, record_timestamp) == 12);
static_assert(offsetof(EventRecord, record_seconds) == 16);
static_assert(offsetof(EventRecord, reserved17) == 17);
static_assert(offsetof(EventRecord, recordedsec) == 20);
static_assert(offsetof(EventRecord, lcn) == 24);
static_assert(offsetof(EventRecord, chname) == 26);
static_assert(offsetof(EventRecord, deleted) == 58);
static_assert(offsetof(EventRecord, reserved59) == 59);
static_assert(offsetof(EventRecord, nextrecord) == 60);
static_assert(offsetof(EventRecord, eventid) == 64);
static_assert(offsetof(EventRecord, datastatus) == 66);
static_assert(offsetof(EventRecord, runningstatus) == 67);
static_assert(offsetof(EventRecord, starttime) == 68);
static_assert(offsetof(EventRecord, endtime) == 72);
static_assert(offsetof(EventRecord, timezone) == 76);
static_assert(offsetof(EventRecord, duration) == 78);
static_assert(offsetof(EventRecord, satindex) == 80);
static_assert(offsetof(EventRecord, networkid) == 82);
static_assert(offsetof(EventRecord, tsid) == 84);
static_assert(offsetof(EventRecord, serviceid) == 86);
static_assert(offsetof(EventRecord, servicetype) == 88);
static_assert(offsetof(EventRecord, reserved89) == 89);
static_assert(offsetof(EventRecord, servicenum) == 92);
static_assert(offsetof(EventRecord, lang) == 96);
static_assert(offsetof(EventRecord, parental) == 100);
static_assert(offsetof(EventRecord, namelength) == 101);
static_assert(offsetof(EventRecord, descriptionlength) == 102);
static_assert(offsetof(EventRecord, reserved103) == 103);
static_assert(offsetof(EventRecord, textlength) == 104);
static_assert(offsetof(EventRecord, name) == 106);
static_assert(offsetof(EventRecord, description) == 362);
static_assert(offsetof(EventRecord, text) == 618);
static_assert(offsetof(EventRecord, reserved8810) == 8810);
static_assert(offsetof(EventRecord, citid) == 8812);
static_assert(offsetof(EventRecord, genre) == 8816);
static_assert(offsetof(EventRecord, sourceflag) == 8817);
static_assert(offsetof(EventRecord, eventextra) == 8818);
static_assert(offsetof(EventRecord, icechannel) == 8820);
static_assert(offsetof(EventRecord, unknown15) == 8822);
static_assert(offsetof(EventRecord, blocks) == 8828);
static_assert(offsetof(EventRecord, startblock) == 8832);
static_assert(offsetof(EventRecord, effectiveend) == 8836);
static_assert(offsetof(EventRecord, satflag) == 8840);
static_assert(offsetof(EventRecord, reserved8841) == 8841);
static_assert(offsetof(EventRecord, satposition) == 8842);
static_assert(offsetof(EventRecord, reserved8844) == 8844);

/// Outcome of evlgValidate, in the order the checks are made.
enum EvlgCheck : int {
  kEvlgValid = 0,
  kEvlgInvalidSize = -1,         ///< not a whole multiple of kEvlgRecordSize
  kEvlgEmpty = -2,               ///< no record
  kEvlgCorrupted = -3,           ///< first or last record without the magic
  kEvlgUnsupportedVersion = -4,  ///< first record's version is not kEvlgVersion
};

/// Checks the `size` bytes at `data` (an EVLG file or archive block) before
/// any record is used: size, at least one record, magic of the first and the
/// last record, version of the first. `data` may be null only with `size` 0.
EvlgCheck evlgValidate(const void* data, std::uint64_t size);

/// Makes `record` a fresh image: every byte zero but the magic, the version
/// and `nextrecord` = -1.
void evlgInitRecord(EventRecord* record);

/// Appends `record` to the EVLG file at the Linux path `linuxPath` (created
/// when absent) in one write. 0 on success; -1 when the file cannot be opened
/// or the write is short or fails, in which case the file is put back as it
/// was (its earlier length, or removed when this call created it). Failures
/// are logged at level 2.
int evlgAppendRecord(const char* linuxPath, const EventRecord& record);

/// An EVLG file opened for appending one record.
struct EvlgAppendFile {
  const char* linuxPath;  ///< the caller's text; must live until the record is written
  int fd;                 ///< -1 when not open
  std::int64_t length;    ///< the file's length when it was opened
  bool existed;           ///< whether the file was there before the open
};

/// First half of evlgAppendRecord: opens (creating) the EVLG file at
/// `linuxPath` and finds its end. 0 on success; -1, logged, otherwise.
int evlgOpenAppend(const char* linuxPath, EvlgAppendFile* file);

/// Second half: writes `record` at the end of the file opened by
/// evlgOpenAppend and closes it, putting the file back as it was on a short
/// or failed write. 0 when the whole record is on disk.
int evlgWriteAppend(EvlgAppendFile* file, const EventRecord& record);
