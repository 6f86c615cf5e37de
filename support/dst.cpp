/*
 * Converts between UTC and local time under the rule in DSTRule, which is chosen from "DST.ini"
 * the first time a conversion needs it. Under the firmware rule (or any unknown value), UTC to
 * local goes through the firmware's own conversion, and local to UTC subtracts the firmware's
 * offset. The European and manual rules take the next start and end transitions after the time and
 * add one hour between them. Manual transitions come from "DST.ini" and are cached in
 * DSTStartUTCsaved and DSTEndUTCsaved until the start passes. Transition dates flow from
 * DST_ProcessRule through DST_CalcTransition to DST_GetNextTransition, and resetDST clears all of
 * this state.
 */
#include "support/dst.h"

#include "platform/firmware_symbols.h"
#include "platform/tap_api.h"
#include "support/dirstack.h"
#include "support/flash_time.h"
#include "support/ini.h"
#include "support/support_state.h"
#include "support/time.h"

dword DSTRule = kDSTRuleUnset;
dword DSTStartUTCsaved = 0;
dword DSTEndUTCsaved = 0;

namespace {

constexpr const char kDstFolder[] = "/ProgramFiles/Settings";
constexpr const char kDstFile[] = "DST.ini";
constexpr int kRuleTextLength = 23;
constexpr int kDefaultOffset = 60;  // when the flash time settings cannot be read
constexpr int kDstShift = 60;

// The standard offset and the firmware's daylight-saving flag.
int standardOffset(int* firmwareDst) {
  int offset = 0, dst = 0;
  // When the flash settings cannot be read, the receiver is treated as 60 minutes from UTC with
  // daylight saving off.
  if (!GetCurrentTimeZone(&offset, &dst)) {
    offset = kDefaultOffset;
    dst = 0;
  }
  if (firmwareDst != nullptr) *firmwareDst = dst;
  return offset;
}

dword ruleInForce() {
  if (DSTRule == kDSTRuleUnset) DSTRule = DST_GetDefaultDSTRule();
  return DSTRule;
}

// Whether daylight saving applies at `time` between the transitions.
bool inDaylightSaving(dword time, dword start, dword end) {
  // Both transitions are the next ones after `time`, so end < start means daylight saving is on.
  // In July under the European rule, the next end is in October and the next start is the
  // following March, so the time counts as in daylight saving.
  if (start < end) return start <= time && time < end;
  return !(end <= time && time < start);
}

void transitions(dword rule, dword time, dword* start, dword* end) {
  *start = *end = 0;
  // Only the European rule depends on `time`; manual transitions come from the cache or the file.
  if (rule == kDSTRuleEurope)
    DST_GetTransitions_Europe(start, end, time);
  else
    DST_GetTransitions_Manual(start, end);
}

// "DST.ini", open for the scope, with the engine's and the directory's state
// put aside meanwhile and put back at its end.
struct DstFile {
  // The members are set up before this body runs, so the directory is already saved on the stack
  // when HDD_ChangeDir moves to the settings folder.
  DstFile() {
    INISaveState(&saved);
    HDD_ChangeDir(kDstFolder);
    open = INIOpenFile(kDstFile, "") >= kINIPlaceCurrentDir;
  }
  // Closes the INI file even when opening failed. `dir` is destroyed after this body, so the
  // directory comes back last.
  ~DstFile() {
    INICloseFile();
    INIRestoreState(&saved);
  }
  DstFile(const DstFile&) = delete;
  DstFile& operator=(const DstFile&) = delete;

  INIState saved{};
  const SavedCurrentDir dir;  // made before the body runs, restored after it
  bool open = false;
};

char lowerCase(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// True only for an exact match with the lowercase text, ignoring ASCII case: "Europe" matches
// "europe", but "Europe1" does not.
bool sameLowerCase(const char* text, const char* lower) {
  for (; *text != '\0' && *lower != '\0'; text++, lower++)
    if (lowerCase(*text) != *lower) return false;
  return *text == *lower;
}

// Reads an unsigned number at `*p` (after blanks; saturating at 255) and
// steps over it.
bool readNumber(const char** p, unsigned* value) {
  const char* s = *p;
  while (*s == ' ' || *s == '\t') s++;
  if (*s < '0' || *s > '9') return false;
  unsigned n = 0;
  // Once the value reaches 255 it stays there, so no long digit run can overflow. For example,
  // "300" reads 3, 30, 300 and is then clamped to 255.
  for (; *s >= '0' && *s <= '9'; s++) n = n < 255 ? n * 10 + static_cast<unsigned>(*s - '0') : 255;
  *value = n > 255 ? 255 : n;
  *p = s;
  return true;
}

// The manual transition of rule `key`, moved from local standard time to UTC.
dword manualTransition(const char* key, int offset) {
  char rule[kRuleTextLength + 1];
  INIGetString(key, rule, "", kRuleTextLength);
  if (rule[0] == '\0') return 0;
  const dword local = DST_ProcessRule(rule, nullptr, 0);
  // Local standard time minus the offset in minutes gives UTC. With an offset of 60, a rule at
  // 02:00 becomes 01:00 UTC, while a missing rule stays 0.
  return local == 0 ? 0 : AddTime(local, -offset);
}

}  // namespace

int GetCurrentTimeZone(int* offset, int* dst) {
  if (offset != nullptr) *offset = 0;
  if (dst != nullptr) *dst = 0;
  FlashTimeInfo info;
  if (!FlashTimeGetInfo(&info)) return 0;
  const bool on = info.dstMode == kFlashDstOn;
  if (dst != nullptr) *dst = on ? 1 : 0;
  // With daylight saving on, the firmware keeps the offset in force, one hour
  // more than the standard offset.
  if (offset != nullptr) *offset = info.utcOffset - (on ? kDstShift : 0);
  return 1;
}

dword UTC2LocalTime(dword utc, int* offset) {
  const dword rule = ruleInForce();
  int firmwareDst = 0;
  const int standard = standardOffset(&firmwareDst);
  if (rule != kDSTRuleEurope && rule != kDSTRuleManual) {
    if (offset != nullptr) *offset = standard + (firmwareDst ? kDstShift : 0);
    FW_Appl_TimeToLocal_t toLocal = FW_Appl_TimeToLocal();
    // Returns 0 when the firmware conversion is not available. The reported offset is then built
    // from the flash flag, not from that function.
    return toLocal != nullptr ? toLocal(utc) : 0;
  }
  dword start, end;
  transitions(rule, utc, &start, &end);
  const int applied = standard + (inDaylightSaving(utc, start, end) ? kDstShift : 0);
  if (offset != nullptr) *offset = applied;
  return AddTime(utc, applied);
}

dword LocalTime2UTC(dword local, int* offset) {
  const dword rule = ruleInForce();
  int firmwareDst = 0;
  const int standard = standardOffset(&firmwareDst);
  if (rule != kDSTRuleEurope && rule != kDSTRuleManual)
    return AddTime(local, -(standard + (firmwareDst ? kDstShift : 0)));
  // Subtracts the standard offset first, tests daylight saving at that time, then removes the hour
  // as well. For example, 03:30 local in July with standard 60 becomes 02:30 and then 01:30 UTC.
  const dword u = AddTime(local, -standard);
  dword start, end;
  transitions(rule, u, &start, &end);
  const int shift = inDaylightSaving(u, start, end) ? kDstShift : 0;
  if (offset != nullptr) *offset = standard + shift;
  return AddTime(u, -shift);
}

dword DST_GetDefaultDSTRule() {
  dword rule = kDSTRuleFirmware;
  const DstFile file;
  if (file.open) {
    char name[16];
    // Reads at most 15 characters, so a longer value cannot match either name.
    INIGetString("DefaultRule", name, "", sizeof name - 1);
    if (sameLowerCase(name, "europe"))
      rule = kDSTRuleEurope;
    else if (sameLowerCase(name, "manual"))
      rule = kDSTRuleManual;
  }
  return rule;
}

void DST_SetDSTRule(dword rule) {
  if (rule <= kDSTRuleManual) DSTRule = rule;
}

void DST_GetTransitions_Europe(dword* start, dword* end, dword time) {
  // Daylight saving starts and ends at 01:00 UTC in every European zone.
  if (start != nullptr) *start = DST_CalcTransition(5, 6, 3, 1, 0, time);
  if (end != nullptr) *end = DST_CalcTransition(5, 6, 10, 1, 0, time);
}

void DST_GetTransitions_Manual(dword* start, dword* end) {
  // The cache is used only while both values are set and the start is still ahead. After the start
  // passes, the rules are read again so the next start is found.
  if (DSTStartUTCsaved != 0 && DSTEndUTCsaved != 0 && Now(nullptr) < DSTStartUTCsaved) {
    if (start != nullptr) *start = DSTStartUTCsaved;
    if (end != nullptr) *end = DSTEndUTCsaved;
    return;
  }
  const int offset = standardOffset(nullptr);
  const DstFile file;
  if (start != nullptr)
    *start = DSTStartUTCsaved = file.open ? manualTransition("DSTStartRule", offset) : 0;
  if (end != nullptr)
    *end = DSTEndUTCsaved = file.open ? manualTransition("DSTEndRule", offset) : 0;
}

dword DST_ProcessRule(const char* rule, dword* transition, dword reference) {
  dword result = 0;
  unsigned week = 0, weekday = 0, month = 0, hour = 0, minute = 0;
  const char* p = rule;
  // Each `*p++` test also steps over its separator, so "5,6,10,3:00" reads as week 5, Sunday,
  // October, 03:00.
  if (p != nullptr && readNumber(&p, &week) && *p++ == ',' && readNumber(&p, &weekday) &&
      *p++ == ',' && readNumber(&p, &month) && *p++ == ',' && readNumber(&p, &hour) &&
      *p++ == ':' && readNumber(&p, &minute)) {
    if (week > 5) week = 5;
    if (weekday > 6) weekday = 6;
    if (month > 12) month = 12;
    // Hour and minute are not clamped here; they can arrive as values up to 255, and
    // DST_GetNextTransition caps them.
    result = DST_CalcTransition(static_cast<byte>(week), static_cast<byte>(weekday),
                                static_cast<byte>(month), static_cast<byte>(hour),
                                static_cast<byte>(minute), reference);
  }
  if (transition != nullptr) *transition = result;
  return result;
}

dword DST_CalcTransition(byte week, byte weekday, byte month, byte hour, byte minute,
                         dword reference) {
  if (reference == 0) reference = Now(nullptr);
  word year = 0;
  byte referenceMonth = 0, day = 0, weekDay = 0;
  TAP_ExtractMjd(mjdOf(reference), &year, &referenceMonth, &day, &weekDay);
  // A month earlier than the reference month has already passed this year. For example, with a
  // reference in October, a March rule moves to the next year.
  if (month < referenceMonth) year++;
  const dword transition = DST_GetNextTransition(week, weekday, month, hour, minute, year);
  if (transition >= reference) return transition;
  // This covers the same month with an earlier day: a transition on the 5th, with the reference on
  // the 20th, moves to the next year.
  return DST_GetNextTransition(week, weekday, month, hour, minute, static_cast<word>(year + 1));
}

dword DST_GetNextTransition(byte week, byte weekday, byte month, byte hour, byte minute,
                            word year) {
  // Values a rule cannot mean are brought into range, so the result is always
  // a day of the asked month with a valid clock time.
  if (week < 1) week = 1;
  if (week > 5) week = 5;
  if (weekday > 6) weekday = 6;
  if (month < 1) month = 1;
  if (month > 12) month = 12;
  if (hour > 23) hour = 23;
  if (minute > 59) minute = 59;
  const word first = TAP_MakeMjd(year, month, 1);
  word y = 0;
  byte m = 0, d = 0, firstWeekday = 0;
  TAP_ExtractMjd(first, &y, &m, &d, &firstWeekday);
  int mjd = first + (weekday - firstWeekday) + 7 * week;
  if (weekday >= firstWeekday) mjd -= 7;
  TAP_ExtractMjd(static_cast<word>(mjd), &y, &m, &d, &firstWeekday);
  if (m != month) mjd -= 7;
  return makeDwordTime(static_cast<word>(mjd), hour, minute);
}

// The next conversion reads "DST.ini" again and computes the manual transitions afresh.
void resetDST() {
  DSTRule = kDSTRuleUnset;
  DSTStartUTCsaved = 0;
  DSTEndUTCsaved = 0;
}
