/*
 * Renders the selected programme's details into the tall region rgnInfo from the top down. Each
 * step takes the current row y and returns the row after what it drew. The steps are the name, the
 * date line with the rating, the genre, the description, the extended text and the thumbnails. The
 * final y, at least 314, becomes gDisplayMaxTextHeight. displaySelectedEvlgText then copies a
 * geoDetailsHeight-tall window starting at gDisplayScrollStart into rgnBase, next to a scrollbar
 * sized from that height.
 */
#include <cstdio>
#include <cstring>

#include "config/clock_text.h"
#include "config/geometry.h"
#include "config/language.h"
#include "config/settings.h"
#include "core/globals.h"
#include "core/logging.h"
#include "overlay/display.h"
#include "overlay/overlay_state.h"
#include "overlay/scrollbar.h"
#include "overlay/word_wrap.h"
#include "platform/tap_api.h"
#include "playback/loader.h"
#include "support/charset.h"
#include "support/html_decode.h"
#include "support/time.h"

namespace {

// Rows of rgnInfo. Wrapped lines starting at or below this row are not drawn.
constexpr int kInfoRows = 2048;
constexpr int kMinTextHeight = 314;
// Byte offsets into the loaded header gINFrec: a 16-bit thumbnail count, the first image, and the
// distance between images.
constexpr std::size_t kThumbnailCountOffset = 10320;
constexpr std::size_t kThumbnailOffset = 10332;
constexpr std::size_t kThumbnailStride = 122312;
constexpr dword kThumbnailWidth = 196;
constexpr dword kThumbnailHeight = 156;
constexpr dword kPale = 0xFFE6E6FA;
constexpr dword kYellow = 0xFFFFFF00;

// A record's text field may fill its whole array: decode from a terminated copy.
char fieldCopy[sizeof(EventRecord::text) + 1];

// Copies exactly size bytes and terminates the copy. It then empties inWrap and decodes HTML
// entities into it, bounded by its size.
void decodeField(const char* field, std::size_t size) {
  std::memcpy(fieldCopy, field, size);
  fieldCopy[size] = '\0';
  std::memset(inWrap, 0, sizeof inWrap);
  htmlDecode(fieldCopy, inWrap, sizeof inWrap);
}

// Wraps what is in inWrap to the details' width and draws the lines from y.
int drawWrapped(int y, dword maxX, dword colour) {
  StrMkISO(inWrap);
  // The returned y counts every wrapped line, including those past kInfoRows.
  // displaySelectedEvlgText clamps the rendered height for that reason.
  const int lines = wordWrap(geoDetailsWidth - 12, geoFont);
  for (int k = 0; k < lines; ++k) {
    const int row = y + k * geoFontHeight;
    if (row >= kInfoRows) break;
    FM_PutString(rgnInfo, 2, row, maxX, outWrap[k], colour, 0, geoFont, 0, 0);
  }
  return y + lines * geoFontHeight;
}

int drawDateLine(const EventRecord& r, int y) {
  // A length that differs from the stored duration gets an asterisk. For example, 90 minutes
  // prints "(01:30)", or "(01:30*)" when the stored duration differs.
  const int minutes = TimeDiff(r.starttime, r.endtime);
  word year = 0;
  byte month = 0, day = 0, weekDay = 0;
  // The upper 16 bits of starttime hold the date as an MJD.
  TAP_ExtractMjd(static_cast<word>(r.starttime >> 16), &year, &month, &day, &weekDay);
  std::snprintf(tt1, sizeof tt1, "%s", timeFormat(r.starttime));
  std::snprintf(tt2, sizeof tt2, "%s", timeFormat(r.endtime));
  char line[512];
  std::snprintf(line, sizeof line, "%s, %02d%s%s, %s-%s (%02d:%02d%s)", gDayNames[weekDay % 7], day,
                gDateSep, gMonthNames[month < 13 ? month : 0], tt1, tt2, minutes / 60, minutes % 60,
                minutes != r.duration ? "*" : "");
  FM_PutString(rgnInfo, 2, y, geoDetailClassX, line, kYellow, 0, geoFont, 0, 0);

  char rating[kParentalLabelSize + 8];
  // Ratings outside the label table are printed as their number.
  if (r.parental < kParentalCount) {
    std::snprintf(rating, sizeof rating, "%s", gParental[r.parental]);
  } else {
    std::snprintf(rating, sizeof rating, "%d", r.parental);
  }
  FM_PutString(rgnInfo, geoDetailClassX, y, geoDetailClassMaxX, rating, 0xFFFFD700, 0, geoFont, 0,
               2);
  return y + geoFontHeight;
}

int drawGenre(const EventRecord& r, int y) {
  char genre[256] = "";
  FindGenreDescription(gAUToppyFlag, mValEPGDescriptions, r.genre, r.sourceflag, genre);
  // An empty description draws no genre line and leaves y unchanged.
  if (genre[0] == '\0') return y;
  FM_PutString(rgnInfo, 2, y, geoDetailClassX, genre, 0xFF98FB98, 0, geoFont, 0, 0);
  return y + geoFontHeight;
}

void putThumbnail(dword frameX, int y, int index) {
  // A 200x160 grey frame behind the 196x156 image, inset by 2 pixels.
  TAP_Osd_FillBox(rgnInfo, frameX, y + 5, 200, 160, 0xFF404040);
  const byte* image = gINFrec + kThumbnailOffset + index * kThumbnailStride;
  TAP_Osd_PutBox(rgnInfo, frameX + 2, y + 7, kThumbnailWidth, kThumbnailHeight, image, 0, 1);
}

int drawThumbnails(int y) {
  word count = 0;
  // Copied byte-wise, since the count sits at an arbitrary offset in the header.
  std::memcpy(&count, gINFrec + kThumbnailCountOffset, sizeof count);
  // Only counts of 1 and 4 are drawn. One image is placed at x 5 and takes 175 rows. Four images
  // form a 2x2 grid at x 5 and 250 and take 350 rows. Any other count adds nothing.
  if (count == 1) {
    putThumbnail(5, y, 0);
    return y + 175;
  }
  if (count == 4) {
    for (int row = 0; row < 2; ++row) {
      putThumbnail(5, y, row * 2);
      putThumbnail(250, y, row * 2 + 1);
      y += 175;
    }
  }
  return y;
}

}  // namespace

void displaySelectedEvlgDetails() {
  TAP_Osd_FillBox(rgnInfo, 0, 0, 720, kInfoRows, 0xFF282828);
  const EventRecord* selected = evlgRecord(gINFcurrentRec);
  int y = 3;
  if (selected != nullptr) {
    const EventRecord& r = *selected;
    char name[sizeof r.name + 1];
    std::memcpy(name, r.name, sizeof r.name);
    name[sizeof r.name] = '\0';
    StrMkISO(name);
    FM_PutString(rgnInfo, 2, y, geoDetailClassMaxX, name, kPale, 0, geoFont, 1, 0);
    y = drawDateLine(r, y + geoFontHeight);
    y = drawGenre(r, y);

    decodeField(r.description, sizeof r.description);
    y = drawWrapped(y, geoDetailsWidth, kPale);

    // Records without extended text show a fixed notice in its place.
    if (r.textlength == 0) {
      std::memset(inWrap, 0, sizeof inWrap);
      std::snprintf(inWrap, sizeof inWrap, "%s", "No extended information !");
    } else {
      decodeField(r.text, sizeof r.text);
    }
    y = drawWrapped(y, geoDetailsWidth - 2, kYellow);
    if (!mValHideThumbnails) y = drawThumbnails(y);
  }
  // For example, details ending at y = 200 still count as 314 rows, so the window and scrollbar
  // keep a full height.
  gDisplayMaxTextHeight = y > kMinTextHeight ? y : kMinTextHeight;
  // A new selection always starts at the top of its details.
  gDisplayScrollStart = 0;
  displaySelectedEvlgText();
}

void displaySelectedEvlgText() {
  // Clamps the scroll start to the rendered rows. For example, 600 rows and a 250-row window allow
  // starts 0-350. With fewer rows than the window, the upper limit goes negative and the next test
  // sets the start to 0.
  const int rendered = gDisplayMaxTextHeight < kInfoRows ? gDisplayMaxTextHeight : kInfoRows;
  if (gDisplayScrollStart > rendered - geoDetailsHeight)
    gDisplayScrollStart = rendered - geoDetailsHeight;
  if (gDisplayScrollStart < 0) gDisplayScrollStart = 0;
  sbDrawScrollbar(rgnBase, geoDetailScrollX, geoDetailsY + 2, geoDetailsHeight - 5,
                  gDisplayScrollStart, geoDetailsHeight, gDisplayMaxTextHeight);
  // The saved box is a buffer that must be freed after it is put into rgnBase; a failed save
  // copies nothing.
  byte* window =
      TAP_Osd_SaveBox(rgnInfo, 0, gDisplayScrollStart, geoDetailsWidth, geoDetailsHeight);
  if (window != nullptr) {
    TAP_Osd_RestoreBox(rgnBase, geoX + 2, geoDetailsY, geoDetailsWidth, geoDetailsHeight, window);
    TAP_MemFree(window);
  }
  TAP_ExitNormal();
  TAP_Osd_Sync();
}
