#include "playback/evlg_processing.h"

#include <cstring>

#include "core/logging.h"

namespace {

// Texts are compared within their fields: a record from another receiver or
// a damaged file need not carry a terminating NUL.
template <std::size_t N>
bool sameText(const char (&a)[N], const char (&b)[N]) {
  return std::strncmp(a, b, N) == 0;
}

// The same programme seen again: both carry the same non-zero event id and
// identical texts.
bool sameEvent(const EventRecord& r, const EventRecord& n) {
  return r.eventid != 0 && r.eventid == n.eventid && sameText(r.name, n.name) &&
         sameText(r.description, n.description) && sameText(r.text, n.text);
}

void flagDeleted(EventRecord& r) {
  r.deleted = 1;
  r.nextrecord = -1;
}

void retain(EventRecord& r, int next, dword effectiveEnd) {
  r.deleted = 0;
  r.nextrecord = next;
  r.effectiveend = effectiveEnd;
}

}  // namespace

bool evlgNeedsProcessing(const EventRecord* records, int count) {
  return records[count - 1].nextrecord == -1;
}

int evlgProcessDuplicates(EventRecord* records, int count, dword recordingStart,
                          dword recordingEnd) {
  LogWriteEntry(2, "Processing EVLG for duplicates.");
  int next = count - 1;
  for (int i = count - 2; i >= 0; i--) {
    EventRecord& r = records[i];
    const EventRecord& n = records[next];
    if (r.endtime < recordingStart || recordingEnd < r.starttime) {
      LogPrintf(
          3, "EVLG record %d is outside of the INF time range and has been flagged as deleted.", i);
      flagDeleted(r);
    } else if ((r.starttime == n.starttime && r.endtime == n.endtime) || sameEvent(r, n)) {
      // The same times, or the same programme: the later record stands.
      flagDeleted(r);
    } else if (n.starttime < r.endtime) {
      // The next retained event begins before this one ends: this one is cut
      // at that start, or dropped when it does not begin earlier.
      if (r.starttime < n.starttime) {
        retain(r, next, n.starttime);
        next = i;
      } else {
        flagDeleted(r);
      }
    } else {
      retain(r, next, r.endtime);
      next = i;
    }
  }
  records[count - 1].nextrecord = next;
  return next;
}

EvlgCheck evlgProcessArea(void* data, std::uint64_t size, dword recordingStart, dword recordingEnd,
                          bool* processed) {
  if (processed != nullptr) *processed = false;
  const EvlgCheck check = evlgValidate(data, size);
  if (check != kEvlgValid) return check;
  auto* records = static_cast<EventRecord*>(data);
  const int count = static_cast<int>(size / kEvlgRecordSize);
  if (evlgNeedsProcessing(records, count)) {
    evlgProcessDuplicates(records, count, recordingStart, recordingEnd);
    if (processed != nullptr) *processed = true;
  }
  return kEvlgValid;
}
