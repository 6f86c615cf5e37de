/*
 * Opens and redraws the guide overlay. displayEvLogue computes the axis length, then draws into
 * rgnBase in order: backgrounds, header with optional logo, archive mark, key captions, progress,
 * strip and details, then syncs. Only the first call, while gDisplayActive is 0, creates the
 * full-screen rgnBase and the 2048-row rgnInfo. That call also binds the keys, registers the timed
 * events and finally sets gDisplayActive. Later calls repaint the same regions without registering
 * anything twice. The three overlayOffers predicates decide both which keys are bound and which
 * captions are drawn.
 */
#include <cstdio>

#include "config/clock_text.h"
#include "config/geometry.h"
#include "config/language.h"
#include "config/settings.h"
#include "core/cron.h"
#include "core/globals.h"
#include "core/keyhandler.h"
#include "core/logging.h"
#include "graphics/builtin_graphics.h"
#include "overlay/display.h"
#include "overlay/jump.h"
#include "overlay/overlay_keys.h"
#include "overlay/overlay_state.h"
#include "overlay/popdown.h"
#include "platform/keys.h"
#include "platform/tap_api.h"
#include "playback/inf_header.h"
#include "playback/loader.h"
#include "support/time.h"

namespace {

constexpr dword kOrange = 0xFFE89211;
constexpr dword kFrame = 0xFF464646;
constexpr dword kPanel = 0xFF282828;

void drawBackgrounds() {
  // Clears the screen and the whole details region before anything is drawn on them.
  TAP_Osd_FillBox(rgnBase, 0, 0, 720, 576, 0xFF101010);
  TAP_Osd_FillBox(rgnInfo, 0, 0, 720, 2048, kPanel);
  TAP_Osd_FillBox(rgnBase, geoX, geoY, geoWidth, geoWindowHeight, kFrame);
  TAP_Osd_FillBox(rgnBase, geoX + 2, geoY + 2, geoWidth - 4, geoWindowHeight - 4, kPanel);
  TAP_Osd_FillBox(rgnBase, geoLineX, geoHeadY, geoWindowWidth, geoHeadHeight, 0xFF202020);
  TAP_Osd_FillBox(rgnBase, geoLineX, geoHeadY + geoHeadHeight, geoWindowWidth, 2, kFrame);
  TAP_Osd_FillBox(rgnBase, geoLineX, geoDetailsY - 2, geoWindowWidth, 2, kFrame);
}

// The recording's name, then channel, date, times and length.
void drawHeader(dword x) {
  FM_PutString(rgnBase, x, geoHead1Y, geoTextMaxX, gMPGfileName, kOrange, 0, geoFont, 1, 0);
  const dword start = infStartTime(gINFrec);
  // The end time is the start plus the stored length. For example, 95 minutes prints "(1:35)".
  const word minutes = infDurationMinutes(gINFrec);
  word year = 0;
  byte month = 0, day = 0, weekDay = 0;
  TAP_ExtractMjd(static_cast<word>(start >> 16), &year, &month, &day, &weekDay);
  std::snprintf(tt1, sizeof tt1, "%s", timeFormat(start));
  std::snprintf(tt2, sizeof tt2, "%s", timeFormat(AddTime(start, minutes)));
  const char* dayName = gDayNames[weekDay % 7];
  const char* monthName = gMonthNames[month < 13 ? month : 0];
  char line[512];
  // An LCN of -1 means no channel number, so the line starts with the channel name.
  if (gDisplayLCN == -1) {
    std::snprintf(line, sizeof line, "%s, %s, %02d%s%s, %s-%s (%d:%02d)", gDisplayChannelName,
                  dayName, day, gDateSep, monthName, tt1, tt2, minutes / 60, minutes % 60);
  } else {
    std::snprintf(line, sizeof line, "%d - %s, %s, %02d%s%s, %s-%s (%d:%02d)", gDisplayLCN,
                  gDisplayChannelName, dayName, day, gDateSep, monthName, tt1, tt2, minutes / 60,
                  minutes % 60);
  }
  FM_PutString(rgnBase, x, geoHead2Y, geoPercentX - 2, line, kOrange, 0, geoFont, 1, 0);
}

void bindKeys() {
  // Bound only when the overlay first opens. Jump, Stop, archive and remember keys depend on the
  // same conditions as their captions.
  khRegisterKey(1, 0, RKEY_Right, 0, keypressDisplayNext);
  khRegisterKey(0, 0, RKEY_Left, 0, keypressDisplayPrev);
  khRegisterKey(0, 0, RKEY_Up, 0, keypressDisplayScrollUp);
  khRegisterKey(0, 0, RKEY_Down, 0, keypressDisplayScrollDown);
  khRegisterKey(0, 0, RKEY_Exit, 0, keypressDisplayPopDown);
  if (gOverlayMenuKey != nullptr) khRegisterKey(0, 0, RKEY_Menu, 0, gOverlayMenuKey);
  if (overlayOffersJumps()) {
    khRegisterKey(0, 0, RKEY_Ok, 0, keypressNewJumpTo);
    khRegisterKey(0, 0, RKEY_Next, 0, keypressJumpToEnd);
  }
  if (gPlayingFlag) khRegisterKey(0, 0, RKEY_Stop, 0, keypressPlaybackStop);
  if (overlayOffersArchive()) khRegisterKey(0, 0, RKEY_F3, 0, gOverlayArchiveKey);
  if (overlayOffersRemember()) khRegisterKey(0, 0, RKEY_F2, 0, gOverlayRememberKey);
}

}  // namespace

int overlayOffersJumps() {
  // Jumps are offered for recordings on the receiver's disk, or when the playing flag is 1.
  return gExternalMedia == 0 || gPlayingFlag == 1 ? 1 : 0;
}

int overlayOffersArchive() {
  return gHideArchive == 0 && gOverlayArchiveKey != nullptr ? 1 : 0;
}

int overlayOffersRemember() {
  return gPausedFlag != 0 && gOverlayRememberKey != nullptr ? 1 : 0;
}

int displayEvLogue() {
  TAP_ExitNormal();
  // Must precede drawing, since the strip scales cells by gDisplayDuration.
  gDisplayDuration = TimeDiff(gDisplayStartTime, gDisplayEndTime);
  LogPrintf(2, "displayEvLogue: Display duration = %ld.", static_cast<long>(gDisplayDuration));
  const int wasActive = gDisplayActive;
  if (!wasActive) {
    rgnBase = rgnInfo = 0;
    rgnBase = TAP_Osd_Create(0, 0, 720, 576, 0, 0);
    // Tall enough to hold the rendered details that are scrolled through in rgnBase.
    rgnInfo = TAP_Osd_Create(0, 0, 720, 2048, 0, 0x8000);
  }
  drawBackgrounds();
  // displayLogo runs only when logos are enabled. When it draws one, the header text moves right
  // past the logo and its separator.
  drawHeader(mValDisplayLogos != 0 && displayLogo() ? geoTextX + 62 : geoTextX);
  if (gHasArchive) TAP_Osd_PutGd(rgnBase, geoArchiveX, geoArchiveY, &_archiveGd, 1);
  displayMenuKeys();
  displayCurrentProgress(1);
  displaySelectedINF();
  LogWriteEntry(2, "displayEvLogue: Exiting Normal here.");
  TAP_ExitNormal();
  TAP_Osd_Sync();
  // An already open overlay is only repainted, so keys and timed events are not registered again.
  if (wasActive) return 0;
  bindKeys();
  const dword now = TAP_GetTick();
  // The progress refresh is registered, 100 ticks from now, only while playing. The info-button
  // event follows 50 ticks from now.
  if (gPlayingFlag) cronRegisterEvent(100, now + 100, updateProgress);
  cronRegisterEvent(-1, now + 50, enableInfoButton);
  gDisplayActive = 1;
  return 0;
}

void displaySelectedINF() {
  displayBlocks();
  // Progress is drawn without its own sync; the details and the final sync show it.
  displayCurrentProgress(0);
  displaySelectedEvlgDetails();
  TAP_ExitNormal();
  TAP_Osd_Sync();
}
