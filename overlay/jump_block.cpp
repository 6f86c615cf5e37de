#include "overlay/jump_block.h"

#include "core/logging.h"
#include "support/time.h"

namespace {

// Blocks per second between two records, as the receiver computes it: both
// differences taken as unsigned 32-bit values, divided in single precision.
// 0 when the seconds do not differ (no rate can be had).
int segmentRate(const EventRecord& from, const EventRecord& to, float* rate) {
  const dword seconds = to.recordedsec - from.recordedsec;
  if (seconds == 0) return 0;
  *rate = static_cast<float>(to.blocks - from.blocks) / static_cast<float>(seconds);
  return 1;
}

// base + difference x rate in single precision, truncated toward zero. A sum
// that is not a block (negative, beyond 32 bits or not a number) gives 0.
dword blockAt(dword base, sdword difference, float rate) {
  const float sum = static_cast<float>(base) + static_cast<float>(difference) * rate;
  if (!(sum >= 0.0f) || sum >= 4294967296.0f) return 0;
  return static_cast<dword>(sum);
}

long asLong(dword value) {
  return static_cast<long>(static_cast<sdword>(value));
}

}  // namespace

dword jumpDefaultBlock(dword totalBlocks, dword recStart, dword target, word durationMinutes) {
  const dword minutes = static_cast<dword>(TimeDiff(recStart, target));
  const dword block = durationMinutes == 0 ? 0 : totalBlocks * minutes / durationMinutes;
  LogPrintf(3, "  Default block = %ld.", asLong(block));
  return block;
}

dword jumpInterpolatedBlock(const EventRecord* records, int count, dword seconds,
                            dword defaultBlock) {
  int found = -1;
  for (int i = 0; i < count; ++i) {
    if (records[i].recordedsec >= seconds) {
      found = i;
      break;
    }
  }
  const int previous = found >= 0 ? found - 1 : count - 1;
  LogPrintf(2, "  Search results: foundRec = %d, prevRec = %d.", found, previous);
  if (found < 0 || previous < 0) {
    LogWriteEntry(2, "  Failed to find both 'foundRec' and 'prevRec', doing default jump.");
    return defaultBlock;
  }
  const EventRecord& prev = records[previous];
  const EventRecord& next = records[found];
  LogPrintf(2, "  Interpolating between records %d (%ld sec) and %d (%ld sec).", previous,
            asLong(prev.recordedsec), found, asLong(next.recordedsec));
  const dword midpoint = prev.recordedsec + ((next.recordedsec - prev.recordedsec) >> 1);
  dword base;
  sdword difference;
  float rate = 0.0f;
  int haveRate;
  if (midpoint < seconds) {
    LogPrintf(2, "  Target %ld seconds closer to record %d at %ld seconds.", asLong(seconds), found,
              asLong(next.recordedsec));
    haveRate = segmentRate(prev, next, &rate);
    base = next.blocks;
    difference = static_cast<sdword>(seconds - next.recordedsec);
  } else {
    LogPrintf(2, "  Target %ld seconds closer to record %d at %ld seconds.", asLong(seconds),
              previous, asLong(prev.recordedsec));
    // Near the previous record the segment that ends there sets the pace,
    // when there is one.
    haveRate = previous >= 1 ? segmentRate(records[previous - 1], prev, &rate)
                             : segmentRate(prev, next, &rate);
    base = prev.blocks;
    difference = static_cast<sdword>(seconds - prev.recordedsec);
  }
  if (!haveRate) {
    LogWriteEntry(2, "  Records share their recorded seconds, doing default jump.");
    return defaultBlock;
  }
  const dword block = blockAt(base, difference, rate);
  LogPrintf(2, "  Caclulated %d seconds from block %ld at %f block-per-second = %ld.", difference,
            asLong(base), static_cast<double>(rate), asLong(block));
  return block == 0 ? defaultBlock : block;
}
