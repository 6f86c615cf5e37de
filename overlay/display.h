// The guide overlay's drawing: the header, the programme strip on the time
// axis, the playback progress, the selected programme's details and the key
// captions. Everything draws into rgnBase; the details are rendered once into
// the memory region rgnInfo and shown a window at a time.
#pragma once

#include "fonts/fm_font.h"
#include "platform/tap_records.h"
#include "platform/tap_types.h"

extern int gDisplayMaxTextHeight;  ///< rows of rgnInfo the rendered details fill (at least 314)
extern int gdisplayMenuPos;        ///< x of the next key caption while captions are drawn
extern char tt1[64];               ///< formatted start clock time
extern char tt2[64];               ///< formatted end clock time

/// Draws the whole overlay; when it is not yet open also creates its regions,
/// binds its keys and registers its timed events. Returns 0.
int displayEvLogue();
/// Redraws the strip, the progress and the selected programme's details.
void displaySelectedINF();
/// The logo manager's progress callback; the guide shows no progress.
void LMcallback(int code, int value);
/// Looks for the channel's logo and draws it at the start of the header with
/// its separator; 1 when a logo was drawn.
int displayLogo();
/// Redraws the programme strip.
void displayBlocks();
/// Redraws the progress bar and figure; `sync` non-zero shows the result.
void displayCurrentProgress(int sync);
/// Timed refresh of the progress while the overlay is open; -1 unregisters it.
dword updateProgress();
/// Renders the selected programme's details into rgnInfo and shows their top.
void displaySelectedEvlgDetails();
/// Shows the window of the rendered details at gDisplayScrollStart.
void displaySelectedEvlgText();
/// Draws the key captions of both rows.
void displayMenuKeys();
/// Draws one caption: `graphic` at (gdisplayMenuPos, y), then `text`.
void displayMenuKeyItem(int y, const TYPE_GrData* graphic, const char* text, const tFontData* font);

/// Which jump keys the overlay offers: on the receiver's disk always, on
/// external media only while that recording is being played.
int overlayOffersJumps();
/// Whether the guide offers "Prepare for Archive" (Yellow): no archive block
/// yet and the recording not still recorded.
int overlayOffersArchive();
/// Whether it offers "Remember" (Green): playback is paused.
int overlayOffersRemember();
