/*
 * Handles the remember-location question for the selected programme. keypressRemember offers Yes
 * and No, plus Forget when a start block is already stored. Left and Right step the highlight
 * within the buttons, and OK hands the answer to rememberAnswer, which sets or clears the record's
 * startblock and writes the set back. Each path closes the box and redraws the selected programme.
 * When a write was tried and syncSucceeded reports a failure, a second box tells the user.
 */
#include "archive/remember.h"

#include "archive/message_box.h"
#include "config/lang_file.h"
#include "core/globals.h"
#include "core/keyhandler.h"
#include "core/logging.h"
#include "overlay/display.h"
#include "platform/keys.h"
#include "playback/loader.h"

namespace {

// The question's answers, by button.
constexpr int kButtonYes = 0;
// Button 1, "No", needs no constant: rememberAnswer treats every other button as doing nothing.
constexpr int kButtonForget = 2;

// The box goes, its key level with it, and the selected programme is drawn
// again with what it now holds.
void closeQuestion() {
  dialogCloseBox();
  khDeRegisterLevel();
  displaySelectedINF();
}

}  // namespace

int keypressRemember(dword, dword, dword) {
  const EventRecord* selected = evlgRecord(gINFcurrentRec);
  // A nonzero startblock means a position is already stored, which is what adds the third button,
  // Forget.
  const bool remembered = selected != nullptr && selected->startblock != 0;
  const char* title = LangGetStringDefault(75, "Remember Location");
  if (remembered) {
    LogPrintf(2, "Start block for event %d, '%.*s' currently set to %ld.", gINFcurrentRec,
              static_cast<int>(sizeof selected->name), selected->name,
              static_cast<long>(selected->startblock));
    const char* buttons[] = {LangGetStringDefault(78, "Yes"), LangGetStringDefault(79, "No"),
                             LangGetStringDefault(81, "Forget")};
    dialogOpenBox(title, LangGetStringDefault(77, "Update starting position for this event?"),
                  buttons, 3);
  } else {
    const char* buttons[] = {LangGetStringDefault(78, "Yes"), LangGetStringDefault(79, "No")};
    dialogOpenBox(title, LangGetStringDefault(76, "Remember starting position for this event?"),
                  buttons, 2);
  }
  khRegisterKey(1, 0, RKEY_Exit, 0, keypressRememberExit);
  khRegisterKey(0, 0, RKEY_Ok, 0, keypressRememberOK);
  khRegisterKey(0, 0, RKEY_Right, 0, keypressRememberRight);
  khRegisterKey(0, 0, RKEY_Left, 0, keypressRememberLeft);
  return 0;
}

int keypressRememberLeft(dword, dword, dword) {
  // Left stops at 0 and Right stops at gRememberMaxButton, so with two buttons the Forget index is
  // never reached.
  if (gRememberButton > 0) gRememberButton--;
  dialogSelectButton();
  return 0;
}

int keypressRememberRight(dword, dword, dword) {
  if (gRememberButton < gRememberMaxButton) gRememberButton++;
  dialogSelectButton();
  return 0;
}

int keypressRememberOK(dword, dword, dword) {
  const int button = dialogAnswer();
  // Decided before acting on the answer. "No" returns 0, which syncSucceeded reads as a failure
  // for an archived source, so the error box may only follow a real write.
  const bool writes =
      (button == kButtonYes || button == kButtonForget) && evlgRecord(gINFcurrentRec) != nullptr;
  const int result = rememberAnswer(button);
  // The question closes first, so the error box opens on the redrawn screen with a key level of
  // its own.
  closeQuestion();
  if (writes && !syncSucceeded(result)) {
    // The change stays in the loaded records, but the file kept the old
    // state: the user is told rather than left believing it was saved.
    const char* buttons[] = {LangGetStringDefault(80, "OK")};
    dialogOpenBox(LangGetStringDefault(75, "Remember Location"),
                  "The starting position could not be saved.", buttons, 1);
    khRegisterKey(1, 0, RKEY_Ok, 0, keypressRememberExit);
    khRegisterKey(0, 0, RKEY_Exit, 0, keypressRememberExit);
  }
  return 0;
}

bool syncSucceeded(int result) {
  // The two sources report in opposite ways: msync gives 0 on success and infData_Set gives 1. For
  // example, result 1 counts as success only with an archive, and result 0 only with the EVLG
  // file.
  return gHasArchive != 0 ? result == 1 : result == 0;
}

int keypressRememberExit(dword, dword, dword) {
  closeQuestion();
  return 0;
}

int rememberAnswer(int button) {
  if (button == kButtonYes) return rememberLocation();
  if (button == kButtonForget) return forgetLocation();
  return 0;
}

int rememberLocation() {
  EventRecord* selected = evlgRecord(gINFcurrentRec);
  if (selected == nullptr) return 0;
  LogPrintf(2, "Remembering start block %ld, for event %d, '%.*s'.", static_cast<long>(gPausedFlag),
            gINFcurrentRec, static_cast<int>(sizeof selected->name), selected->name);
  // The paused position is stored as the programme's start block.
  selected->startblock = static_cast<dword>(gPausedFlag);
  return syncEvlgToDisk();
}

int forgetLocation() {
  EventRecord* selected = evlgRecord(gINFcurrentRec);
  if (selected == nullptr) return 0;
  LogPrintf(2, "Forgetting start block for event %d, '%.*s'.", gINFcurrentRec,
            static_cast<int>(sizeof selected->name), selected->name);
  // Zero means no stored position, which is exactly what keypressRemember tests for.
  selected->startblock = 0;
  return syncEvlgToDisk();
}
