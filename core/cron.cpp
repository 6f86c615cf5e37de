#include "core/cron.h"

#include "core/core_state.h"
#include "core/globals.h"
#include "core/logging.h"
#include "platform/tap_api.h"
#include "support/time.h"

CronEntry cronTable[kCronEntries];
sdword cronItemCount = 0;
sdword cronInit = 0;

// The values calculateFreq gives for the settings' start values.
constexpr sdword kStartFreqScan = 6000;
constexpr sdword kStartFreqHouse = 360000;
sdword mFreqScan = kStartFreqScan;
sdword mFreqHouse = kStartFreqHouse;

namespace {

constexpr dword kUnregister = 0xFFFFFFFF;
// Tick comparisons are made on the difference of two ticks, so they stay right
// when the firmware's 32-bit tick counter wraps (after about 497 days). An
// interval can therefore be at most half the counter's range.
constexpr dword kMaxInterval = 0x7FFFFFFF;

void ensureInitialised() {
  if (cronInit == 0) cronUnregisterAllEvents();
}

bool validActive(int index) {
  return index >= 0 && index < kCronEntries && cronTable[index].active != 0;
}

dword magnitude(sdword frequency) {
  return frequency < 0 ? 0u - static_cast<dword>(frequency) : static_cast<dword>(frequency);
}

// The first tick after `now` that lies a whole number of intervals after `next`.
dword firstFutureRun(dword next, dword interval, dword now) {
  if (interval > kMaxInterval) interval = kMaxInterval;
  const dword behind = tickReached(now, next) ? now - next : 0;
  return next + (behind / interval + 1) * interval;
}

void freeEntry(CronEntry& entry) {
  entry = CronEntry{};
  cronItemCount--;
}

// Moves one of the program's periodic entries to `frequency`, keeping the
// time of its last run.
void moveEntry(int index, sdword frequency, const char* changing, const char* failed) {
  sdword oldFrequency = 0;
  dword oldNext = 0;
  if (!cronGetEvent(index, &oldFrequency, &oldNext)) {
    LogWriteEntry(3, failed);
    return;
  }
  if (oldFrequency == frequency) return;
  LogWriteEntry(3, changing);
  const dword next = oldNext - static_cast<dword>(oldFrequency) + static_cast<dword>(frequency);
  if (!cronModifyEvent(index, frequency, next)) LogWriteEntry(3, failed);
}

}  // namespace

int cronRegisterEvent(sdword frequency, dword firstTick, CronCallback callback) {
  ensureInitialised();
  if (cronItemCount >= kCronEntries || frequency == 0 || callback == nullptr) return -1;
  for (int index = 0; index < kCronEntries; index++) {
    CronEntry& entry = cronTable[index];
    if (entry.active != 0) continue;
    entry.active = 1;
    entry.next = firstTick != 0 ? firstTick : TAP_GetTick() + magnitude(frequency);
    entry.callback = callback;
    entry.frequency = frequency;
    cronItemCount++;
    return index;
  }
  return -1;
}

int cronModifyEvent(int index, sdword frequency, dword next) {
  ensureInitialised();
  if (!validActive(index) || frequency == 0) return 0;
  cronTable[index].frequency = frequency;
  cronTable[index].next = next;
  return 1;
}

int cronGetEvent(int index, sdword* frequency, dword* next) {
  ensureInitialised();
  if (!validActive(index)) return 0;
  if (frequency != nullptr) *frequency = cronTable[index].frequency;
  if (next != nullptr) *next = cronTable[index].next;
  return 1;
}

void cronUnregisterAllEvents() {
  for (CronEntry& entry : cronTable) entry = CronEntry{};
  cronItemCount = 0;
  cronInit = 1;
}

void cronEventHandler() {
  ensureInitialised();
  if (cronItemCount == 0) return;
  for (CronEntry& entry : cronTable) {
    if (entry.active == 0 || !tickReached(TAP_GetTick(), entry.next)) continue;
    const CronCallback callback = entry.callback;
    const dword result = callback();
    // A callback that emptied the table (and perhaps filled this entry anew)
    // has taken this entry out of its own hands.
    if (entry.active == 0 || entry.callback != callback) continue;
    if (result == kUnregister || entry.frequency < 0) {
      freeEntry(entry);
      continue;
    }
    const dword interval = result != 0 ? result : static_cast<dword>(entry.frequency);
    entry.next = firstFutureRun(entry.next, interval, TAP_GetTick());
  }
}

void cronApplyFrequencies() {
  moveEntry(gCronRec, mFreqScan, "Changing scanning frequency.",
            "Changing scanning frequency failed.");
  moveEntry(gCronHouse, mFreqHouse, "Changing housekeeping frequency.",
            "Changing housekeeping frequency failed.");
}

void resetCron() {
  cronUnregisterAllEvents();
  cronInit = 0;
  mFreqScan = kStartFreqScan;
  mFreqHouse = kStartFreqHouse;
}
