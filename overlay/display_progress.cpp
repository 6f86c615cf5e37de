/*
 * Draws the overlay's progress strip and the figure beside it. A grey line is drawn first, then an
 * orange bar for the recording on the guide's time axis, then a dark shade over the part not yet
 * recorded during chase play. A red notch marks the play position, and a percentage or clock
 * follows, chosen by mValProgressFormat. readPosition turns the firmware's play info into seconds.
 * With mValProgressType 1 the figure covers the programme under the play position, and the blocks
 * are redrawn when that programme changes. updateProgress redraws and syncs, unless the
 * configuration menu is up.
 */
#include <cstdio>
#include <cstring>

#include "config/geometry.h"
#include "config/language.h"
#include "config/settings.h"
#include "core/globals.h"
#include "overlay/display.h"
#include "overlay/overlay_state.h"
#include "platform/syslib.h"
#include "platform/tap_api.h"
#include "playback/inf_header.h"
#include "playback/loader.h"
#include "playback/positions.h"
#include "support/time.h"

namespace {

// The mode the firmware reports during chase play; any other mode makes readPosition drop
// gChasePlaySlot.
constexpr dword kPlayModeChase = 4;

dword axisMinutes() {
  // Never 0, so the pixel scaling below cannot divide by zero.
  return gDisplayDuration > 0 ? static_cast<dword>(gDisplayDuration) : 1;
}

// Where playback stands, in seconds from the recording's start, and the
// recording's length in seconds; during chase play also what is recorded so far.
struct Position {
  dword seconds;
  dword total;
  dword recorded;  ///< seconds recorded so far during chase play, else 0
  bool chase;
};

Position readPosition() {
  TYPE_PlayInfo info;
  std::memset(&info, 0, sizeof info);
  TAP_Hdd_GetPlayInfo(&info);
  // Chase play has ended, so the slot is dropped and no shade is drawn from now on.
  if (gChasePlaySlot >= 0 && info.playMode != kPlayModeChase) gChasePlaySlot = -1;
  Position p{};
  dword current = info.currentBlock != 0 ? info.currentBlock : 1;
  dword total = info.totalBlock;
  // Mode 0 (nothing playing): the total comes from the file size and the position from the one
  // saved in the header.
  if (info.playMode == 0) {
    total = gTotalBlocksFromFileSize;
    current = infSavedPosition(gINFrec);
  }
  if (gChasePlaySlot >= 0) {
    EvlStat st{};
    const std::int64_t size = sys().stat(gMPGfullName, &st) == 0 ? st.size : 0;
    // The file grows during chase play, so the total is recomputed from its size on every call.
    gTotalBlocksFromFileSize = gBlockFactor > 0 ? static_cast<dword>(size / gBlockFactor) : 0;
    total = gTotalBlocksFromFileSize;
    TYPE_RecInfo rec;
    std::memset(&rec, 0, sizeof rec);
    TAP_Hdd_GetRecInfo(static_cast<byte>(gChasePlaySlot), &rec);
    p.recorded = rec.secondsRecorded;
    p.chase = true;
  }
  p.seconds = blockToSeconds(current, total);
  // Never below 1 second.
  if (p.seconds < 1) p.seconds = 1;
  p.total = infDurationTotalSeconds(gINFrec);
  return p;
}

// "45.67% " with the receiver's decimal separator.
void formatPercent(char* out, std::size_t size, float percent) {
  std::snprintf(out, size, "%02.2f%% ", static_cast<double>(percent));
  const std::size_t length = std::strlen(out);
  // The separator is 5 bytes from the end: in "45.67% " (length 7) byte 2 becomes the first byte
  // of gDecimal, or '.'.
  if (length >= 5) out[length - 5] = gDecimal[0] != '\0' ? gDecimal[0] : '.';
}

void formatClock(char* out, std::size_t size, dword seconds) {
  // Hours do not wrap at 24: 3725 seconds gives "01:02:05".
  std::snprintf(out, size, "%02d:%02d:%02d", static_cast<int>(seconds / 3600),
                static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
}

void drawFigure(dword seconds, dword total, dword colour) {
  char figure[64] = "";
  // A programme of no length has no share to show.
  const float percent =
      total == 0 ? 0.0f : static_cast<float>(seconds) / static_cast<float>(total) * 100.0f;
  switch (mValProgressFormat) {
    case 0:
      // Past the length (over 100%) the figure stays empty.
      if (total != 0 && percent <= 100.0f) formatPercent(figure, sizeof figure, percent);
      break;
    case 1:
      if (total != 0 && percent <= 100.0f) formatPercent(figure, sizeof figure, 100.0f - percent);
      break;
    case 2: formatClock(figure, sizeof figure, seconds); break;
    // Past the programme's end nothing remains.
    case 3: formatClock(figure, sizeof figure, total > seconds ? total - seconds : 0); break;
    default: break;
  }
  FM_PutString(rgnBase, geoPercentX, geoHead2Y, geoPercentMaxX, figure, colour, 0xFF202020, geoFont,
               0, 2);
}

}  // namespace

void displayCurrentProgress(int sync) {
  TAP_Osd_FillBox(rgnBase, geoLineX, geoProgressLineY, geoWindowWidth, 2, 0xFF464646);
  const dword start = infStartTime(gINFrec);
  const dword width = static_cast<dword>(geoTextWidth);
  // Pixels from the axis start: a recording 30 minutes into a 120-minute axis 600 pixels wide
  // gives rx = 150.
  const dword rx = static_cast<dword>(TimeDiff(gDisplayStartTime, start)) * width / axisMinutes();
  dword rw = infDurationMinutes(gINFrec) * width / axisMinutes();
  // At least 2 pixels, so a short recording stays visible.
  if (rw < 2) rw = 2;
  TAP_Osd_FillBox(rgnBase, geoTextX + rx, geoProgressBarY, rw, 10, 0xFFFA8B12);

  Position p = readPosition();
  // A header without a length still gets a bar: one second long.
  const dword length = p.total != 0 ? p.total : 1;
  if (p.chase) {
    // Example: rw 450 with 1800 of 5400 seconds recorded gives done 150; the rest is shaded, inset
    // by one pixel.
    const dword done = rw * p.recorded / length;
    if (done < rw) {
      TAP_Osd_FillBox(rgnBase, geoTextX + rx + done, geoProgressBarY + 1, rw - done - 1, 8,
                      0xFF202020);
    }
  }
  TAP_Osd_FillBox(rgnBase, geoTextX + rx + rw * p.seconds / length, geoProgressBarY, geoNotchWidth,
                  10, 0xFF9D080D);

  dword colour = 0xFFE89211;
  dword seconds = p.seconds;
  dword total = p.total;
  if (mValProgressType == 1) {
    const int e = returnEventFromSeconds(static_cast<int>(seconds));
    const EventRecord* r = evlgRecord(e);
    if (r == nullptr) {
      colour = 0xFF808080;
      if (gINFcurrentRecTime != -2) {
        // -2 stands for no programme, so the blocks are redrawn once, not on every update.
        gINFcurrentRecTime = -2;
        displayBlocks();
      }
    } else {
      if (e != gINFcurrentRecTime) {
        gINFcurrentRecTime = e;
        displayBlocks();
      }
      // TimeDiff counts minutes, so both figures become seconds measured from the programme's
      // start.
      seconds -= 60 * static_cast<dword>(TimeDiff(start, r->starttime));
      total = 60 * static_cast<dword>(TimeDiff(r->starttime, r->endtime));
      // Grey when the programme runs outside the recording.
      if (r->starttime < start || r->endtime > gINFEndTime) colour = 0xFF808080;
    }
  }
  if (gPlayingFlag) drawFigure(seconds, total, colour);
  if (sync) TAP_Osd_Sync();
}

dword updateProgress() {
  // -1 once the overlay is inactive or a stop is pending, otherwise 0.
  if (gDisplayActive == 0 || gPreStopFlag != 0) return static_cast<dword>(-1);
  if (cfgMenuFlag == 0) displayCurrentProgress(1);
  return 0;
}
