// A record area as the playback loader processes it after mapping: arbitrary
// bytes are validated and, when valid, put through the duplicate pass. The
// first 8 input bytes are the recording's start and end (dword times), the
// rest is the EVLG file. After the pass the retained records must form a
// chain in index order that ends at the last record, whose `nextrecord`
// points back to the first retained one; a second pass must find nothing to do.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "playback/evlg_processing.h"

namespace {

void checkChain(const EventRecord* records, int count) {
  const int last = count - 1;
  const int first = records[last].nextrecord;
  if (first < 0 || first > last) std::abort();
  if (first != last && records[first].deleted != 0) std::abort();
  for (int i = 0; i < first; i++)
    if (records[i].deleted != 1 || records[i].nextrecord != -1) std::abort();
  // From the first retained record the chain climbs to the last one.
  int at = first, steps = 0;
  while (at != last) {
    const int next = records[at].nextrecord;
    if (next <= at || next > last || steps++ > count) std::abort();
    for (int skipped = at + 1; skipped < next; skipped++)
      if (records[skipped].deleted != 1 || records[skipped].nextrecord != -1) std::abort();
    if (next != last && records[next].deleted != 0) std::abort();
    at = next;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzReceiverOnce();
  if (size < 8) return 0;
  dword start = 0, end = 0;
  std::memcpy(&start, data, 4);
  std::memcpy(&end, data + 4, 4);
  const std::size_t fileSize = size - 8;
  // Whole records in an aligned buffer, and exactly the file's bytes in use.
  std::vector<EventRecord> area((fileSize + kEvlgRecordSize - 1) / kEvlgRecordSize);
  if (fileSize != 0) std::memcpy(area.data(), data + 8, fileSize);

  bool processed = false;
  const EvlgCheck check = evlgProcessArea(area.data(), fileSize, start, end, &processed);
  if (check != kEvlgValid) {
    if (processed) std::abort();
    return 0;
  }
  const int count = static_cast<int>(fileSize / kEvlgRecordSize);
  if (processed) {
    checkChain(area.data(), count);
    bool again = true;
    if (evlgProcessArea(area.data(), fileSize, start, end, &again) != kEvlgValid || again)
      std::abort();
  }
  return 0;
}
