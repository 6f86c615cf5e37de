#include "overlay/selection.h"

#include "playback/loader.h"

void selectNextProgramme() {
  const EventRecord* current = evlgRecord(gINFcurrentRec);
  if (current == nullptr) return;
  // The chain is read from the file: a damaged link keeps the selection.
  if (evlgRecord(current->nextrecord) != nullptr) gINFcurrentRec = current->nextrecord;
}

void selectPreviousProgramme() {
  const int count = gEvlgMemRecs;
  if (evlgRecord(gINFcurrentRec) == nullptr) return;
  int index = gINFcurrentRec;
  // At most one round: the last record is never flagged deleted by the
  // loader, but a file changed behind its back must not make this spin.
  for (int steps = 0; steps < count; ++steps) {
    index = index == 0 ? count - 1 : index - 1;
    if (evlgRecord(index)->deleted == 0) break;
  }
  gINFcurrentRec = index;
}
