/*
 * Draws the programme strip across the time axis. The strip band is cleared first, then each
 * loaded record that is not deleted becomes a cell. A cell's position and width are its minutes
 * scaled to geoTextWidth over gDisplayDuration. For example, with a width of 600 and an axis of
 * 120 minutes, a programme starting 30 minutes into the axis and lasting 60 minutes is drawn at
 * geoTextX + 150 and is 300 wide.
 */
#include <cstring>

#include "config/geometry.h"
#include "config/settings.h"
#include "core/logging.h"
#include "overlay/display.h"
#include "overlay/overlay_state.h"
#include "overlay/word_wrap.h"
#include "platform/tap_api.h"
#include "playback/inf_header.h"
#include "playback/loader.h"
#include "support/charset.h"
#include "support/time.h"

namespace {

// Height of the band; the cell's inner boxes (2 + 40 + 26 rows, or 2 + 66) fill it down to a 2-row
// margin.
constexpr int kStripHeight = 70;

// Minutes on the time axis; an axis of no length is drawn as one minute wide.
dword axisMinutes() {
  // Keeps the divisions in drawCell off zero.
  return gDisplayDuration > 0 ? static_cast<dword>(gDisplayDuration) : 1;
}

// Cells for programmes that lie wholly within the recording's start and length get the darker
// fill.
bool insideRecording(const EventRecord& r) {
  const dword start = infStartTime(gINFrec);
  return r.starttime >= start && r.endtime <= AddTime(start, infDurationMinutes(gINFrec));
}

// The programme's name wrapped into the cell, two lines (three with the
// smallest font).
void drawName(const EventRecord& r, dword x, dword w, dword colour) {
  // Terminated after the whole field, so a name that fills its array still ends.
  std::memcpy(inWrap, r.name, sizeof r.name);
  inWrap[sizeof r.name] = '\0';
  StrMkISO(inWrap);
  outWrap[0][0] = outWrap[1][0] = '\0';
  // Wraps to the cell width less a 20-pixel margin.
  const int lines = wordWrap(static_cast<int>(w) - 20, geoFont);
  const int shown = mValFont == 0 ? 3 : 2;
  for (int k = 0; k < shown && k < lines; ++k) {
    FM_PutString(rgnBase, x + 4, geoBlockY + 4 + k * geoFontHeight, x + w, outWrap[k], colour, 0,
                 geoFont, 0, 0);
  }
}

void drawCell(int index, const EventRecord& r) {
  // A non-zero effective end replaces the listed end. A length that differs from the stored
  // duration is only logged; the computed one sizes the cell.
  const dword end = r.effectiveend != 0 ? r.effectiveend : r.endtime;
  const int minutes = TimeDiff(r.starttime, end);
  if (minutes != r.duration) {
    LogPrintf(3, "WARNING: EPG duration for event %d = %d, calc dur = %d.  Using calc dur.", index,
              static_cast<int>(r.duration), minutes);
  }
  const dword width = static_cast<dword>(geoTextWidth);
  // Multiplies before dividing, so integer arithmetic keeps the precision.
  const dword x = geoTextX + static_cast<dword>(TimeDiff(gDisplayStartTime, r.starttime)) * width /
                                 axisMinutes();
  dword w = static_cast<dword>(minutes) * width / axisMinutes();
  // The minimum of 5 keeps the inner boxes (w - 4) at least one pixel wide.
  if (w < 5) w = 5;

  if (index == gINFcurrentRecTime && mValProgressType == 1) {
    TAP_Osd_FillBox(rgnBase, x + 2, geoBlockY, w - 4, 1, 0xFFC6575A);
    TAP_Osd_FillBox(rgnBase, x + 2, geoBlockY + 1, w - 4, 1, 0xFF9D080D);
  } else {
    TAP_Osd_FillBox(rgnBase, x, geoBlockY, w, kStripHeight, 0xFF202020);
  }
  dword text = 0xFFFFFFFF;
  if (index == gINFcurrentRec) {
    TAP_Osd_FillBox(rgnBase, x + 2, geoBlockY + 2, w - 4, 40, 0xFFEFC210);
    TAP_Osd_FillBox(rgnBase, x + 2, geoBlockY + 42, w - 4, 26, 0xFFD89B29);
    text = 0xFF101010;
  } else {
    TAP_Osd_FillBox(rgnBase, x + 2, geoBlockY + 2, w - 4, 66,
                    insideRecording(r) ? 0xFF404040 : 0xFF808080);
  }
  // Cells with a start block and more than 20 pixels of width get a small red corner mark: five
  // columns of 5 down to 1 rows.
  if (r.startblock != 0 && w > 20) {
    for (dword k = 0; k < 5; ++k)
      TAP_Osd_FillBox(rgnBase, x + w - 4 - k, geoBlockY + 4, 1, 5 - k, 0xFFFF0000);
  }
  drawName(r, x, w, text);
}

}  // namespace

void displayBlocks() {
  // Clears the whole band first, so cells of deleted records do not linger.
  TAP_Osd_FillBox(rgnBase, geoLineX, geoBlockY, geoWindowWidth, kStripHeight, 0xFF282828);
  for (int i = 0; i < gEvlgMemRecs; ++i) {
    const EventRecord* r = evlgRecord(i);
    if (r != nullptr && r->deleted == 0) drawCell(i, *r);
  }
}
