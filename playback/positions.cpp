#include "playback/positions.h"

#include "core/globals.h"
#include "platform/tap_api.h"
#include "playback/inf_header.h"
#include "playback/loader.h"
#include "support/time.h"

namespace {

struct Anchor {
  dword blocks;
  dword seconds;
};

Anchor anchorOf(const EventRecord& record) {
  return Anchor{record.blocks, record.recordedsec};
}

// The end of the recording as an anchor: its total blocks and its duration,
// or, while it is still being recorded, the seconds recorded so far.
Anchor endAnchor(dword totalBlocks) {
  dword seconds = infDurationTotalSeconds(gINFrec);
  if (gChasePlaySlot >= 0) {
    TYPE_RecInfo info{};
    if (TAP_Hdd_GetRecInfo(static_cast<byte>(gChasePlaySlot), &info) != 0)
      seconds = info.secondsRecorded;
  }
  return Anchor{totalBlocks, seconds};
}

}  // namespace

dword blockToSeconds(dword block, dword totalBlocks) {
  if (block == 0) return 0;
  if (block == totalBlocks) return infDurationTotalSeconds(gINFrec);

  const int count = evlgRecordsHeld() ? gEvlgMemRecs : 0;
  int upperIndex = 0;
  while (upperIndex < count && gEvlgMemPointer[upperIndex].blocks < block) upperIndex++;
  const bool found = upperIndex < count;
  const Anchor hi = found ? anchorOf(gEvlgMemPointer[upperIndex]) : endAnchor(totalBlocks);
  const int lowerIndex = upperIndex - 1;  // the last record when none was found
  const Anchor lo = lowerIndex >= 0 ? anchorOf(gEvlgMemPointer[lowerIndex]) : Anchor{0, 0};

  const dword blockSpan = hi.blocks - lo.blocks;
  const dword secondSpan = hi.seconds - lo.seconds;
  if (blockSpan == 0 || secondSpan == 0) return lo.seconds;
  const float blocksPerSecond = static_cast<float>(blockSpan) / static_cast<float>(secondSpan);
  const float seconds =
      static_cast<float>(lo.seconds) + static_cast<float>(block - lo.blocks) / blocksPerSecond;
  // Anchors from a damaged file can put the result beyond what 32 bits hold.
  if (!(seconds < 4294967296.0f)) return 0xFFFFFFFFu;
  return static_cast<dword>(seconds);
}

int returnEventFromSeconds(int seconds) {
  if (!evlgRecordsHeld()) return -1;
  const dword moment = AddTime(infStartTime(gINFrec), seconds / 60);
  for (int i = 0; i < gEvlgMemRecs; i++) {
    const EventRecord& r = gEvlgMemPointer[i];
    if (r.deleted == 0 && r.starttime <= moment && moment < r.endtime) return i;
  }
  return -1;
}
