// Conversion between UTC (the EPG's time base) and local time, with three
// daylight-saving rules: the firmware's own, the European one, and a manual
// rule read from "DST.ini" in "/ProgramFiles/Settings".
#pragma once

#include "platform/tap_types.h"

enum : dword {
  kDSTRuleUnset = 0,  ///< chosen on the first conversion
  kDSTRuleFirmware = 1,
  kDSTRuleEurope = 2,
  kDSTRuleManual = 3,
};

extern dword DSTRule;           ///< the rule in force, kDSTRule*
extern dword DSTStartUTCsaved;  ///< last manual start of daylight saving computed (UTC), 0 none
extern dword DSTEndUTCsaved;    ///< last manual end computed (UTC), 0 none

/// The receiver's standard offset from UTC in minutes and whether its daylight
/// saving is on, from the flash time settings; 1, or 0 (and zeros in the
/// non-null outputs) when they cannot be read.
int GetCurrentTimeZone(int* offset, int* dst);

/// `utc` as local time; the applied offset in minutes (daylight saving
/// included) goes to `offset` when not null.
dword UTC2LocalTime(dword utc, int* offset);

/// `local` as UTC; under the European and manual rules the applied offset goes
/// to `offset` when not null (the firmware rule leaves it alone).
dword LocalTime2UTC(dword local, int* offset);

/// The rule "DST.ini" asks for ("DefaultRule" europe or manual); the firmware
/// rule otherwise. Leaves the current directory and an open INI file as they were.
dword DST_GetDefaultDSTRule();

/// Puts `rule` (kDSTRule*) in force; other values are ignored.
void DST_SetDSTRule(dword rule);

/// The European transitions (last Sundays of March and October, 01:00 UTC)
/// that follow `time` (now when 0), in UTC; each output may be null.
void DST_GetTransitions_Europe(dword* start, dword* end, dword time);

/// The manual transitions from "DSTStartRule" and "DSTEndRule" in UTC; 0 for
/// a rule that is missing or cannot be read. Each output may be null.
void DST_GetTransitions_Manual(dword* start, dword* end);

/// The next transition (local standard time, at or after `reference`, now
/// when 0) of a rule text "week,weekday,month,HH:MM"; 0 for a null or
/// malformed text. Also written to `transition` when not null.
dword DST_ProcessRule(const char* rule, dword* transition, dword reference);

/// The first transition of the rule at or after `reference` (now when 0).
dword DST_CalcTransition(byte week, byte weekday, byte month, byte hour, byte minute,
                         dword reference);

/// The transition of the rule in `year`: the week-th `weekday` (0 Monday to
/// 6 Sunday) of `month`, week 5 being the last, at hour:minute.
dword DST_GetNextTransition(byte week, byte weekday, byte month, byte hour, byte minute, word year);
