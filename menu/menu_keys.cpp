/*
 * Turns key-press events into selection moves on the current menu, or hands them to an open
 * message box. Up and Down go to the next selectable item; Left, Right and the channel and volume
 * keys move a page. With AllowScrollingOfLongText set, moves wrap at the list ends. A used key
 * triggers a redraw and is zeroed in *param1.
 */
#include "menu/menu_internal.h"
#include "platform/keys.h"

namespace {

constexpr word kKeyEvent = 0x0100;

// The nearest selectable item from `from` in direction `step` (from itself
// when it is selectable); -1 when there is none up to the end.
int selectableFrom(const tMenu& m, int from, int step) {
  for (int i = from; i >= 0 && i < m.NrItems; i += step)
    if (m.Item[i].Selectable) return i;
  return -1;
}

void select(tMenu& m, int index) {
  if (index >= 0 && index != m.CurrentSelection) {
    m.CurrentSelection = index;
    ListDirty = 1;
  }
}

void nextItem(tMenu& m) {
  int target = selectableFrom(m, m.CurrentSelection + 1, 1);
  if (target < 0 && m.AllowScrollingOfLongText) target = selectableFrom(m, 0, 1);
  select(m, target);
}

void previousItem(tMenu& m) {
  int target = selectableFrom(m, m.CurrentSelection - 1, -1);
  if (target < 0 && m.AllowScrollingOfLongText) target = selectableFrom(m, m.NrItems - 1, -1);
  select(m, target);
}

void pageDown(tMenu& m) {
  if (m.NrItems == 0) return;
  // Below the last visible line, the highlight first jumps to the page's last line, then a page at
  // a time: with a 10-line page and top 0, selection 3 goes to 9, and 9 goes to 19.
  const int lastVisible = m.CurrentTopIndex + kMenuLinesPerPage - 1;
  int target;
  if (m.CurrentSelection == m.NrItems - 1) {
    target = m.AllowScrollingOfLongText ? selectableFrom(m, 0, 1) : -1;
  } else {
    int to =
        m.CurrentSelection < lastVisible ? lastVisible : m.CurrentSelection + kMenuLinesPerPage;
    if (to > m.NrItems - 1) to = m.NrItems - 1;
    target = selectableFrom(m, to, 1);
    // Nothing selectable from there on: the nearest one back towards the highlight.
    if (target < 0) target = selectableFrom(m, to, -1);
    // A target at or above the highlight would move backwards, so the key does nothing instead.
    if (target <= m.CurrentSelection) target = -1;
  }
  select(m, target);
}

void pageUp(tMenu& m) {
  if (m.NrItems == 0) return;
  int target;
  if (m.CurrentSelection == 0) {
    target = m.AllowScrollingOfLongText ? selectableFrom(m, m.NrItems - 1, -1) : -1;
  } else {
    // Mirrors pageDown: first to the page's top line, then a whole page up.
    int to = m.CurrentSelection > m.CurrentTopIndex ? m.CurrentTopIndex
                                                    : m.CurrentSelection - kMenuLinesPerPage;
    if (to < 0) to = 0;
    target = selectableFrom(m, to, -1);
    if (target < 0) target = selectableFrom(m, to, 1);
    if (target >= m.CurrentSelection) target = -1;
  }
  select(m, target);
}

}  // namespace

int OSDMenuEvent(word* event, dword* param1, dword* param2) {
  (void)param2;
  if (event == nullptr || param1 == nullptr || *event != kKeyEvent) return 0;
  const dword key = *param1;
  if (messageBoxShown()) {
    if (OSDMenuMessageBoxEvent(key) == 0) return 0;
    *param1 = 0;
    return 1;
  }
  if (OSDRgn == 0) return 0;
  tMenu& m = Menu[CurrentMenuLevel];
  switch (key) {
    case RKEY_Up: previousItem(m); break;
    case RKEY_Down: nextItem(m); break;
    case RKEY_Left:
      // When any item has value arrows, Left and Right are left to the caller for changing values.
      if (m.hasValueArrows) return 0;
      pageUp(m);
      break;
    case RKEY_Right:
      if (m.hasValueArrows) return 0;
      pageDown(m);
      break;
    case RKEY_ChUp:
    case RKEY_VolUp: pageUp(m); break;
    case RKEY_ChDown:
    case RKEY_VolDown: pageDown(m); break;
    // Unused keys are remembered and returned as not handled.
    default: LastUnprocessedOSDMenuKey = key; return 0;
  }
  OSDMenuUpdate(0);
  *param1 = 0;
  return 1;
}
