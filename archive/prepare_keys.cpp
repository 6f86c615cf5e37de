/*
 * Key handlers of the prepare-for-archive question. Yellow opens a Yes/No box on a new key level,
 * and Left or Right flip the highlight and rebind OK. OK on Yes copies the records and shows the
 * outcome in a one-button box. Exit, or OK on No or on the outcome, closes the box, drops its
 * level and redraws the overlay.
 */
#include "archive/archive_prep.h"
#include "archive/message_box.h"
#include "config/lang_file.h"
#include "core/globals.h"
#include "core/keyhandler.h"
#include "overlay/display.h"
#include "platform/keys.h"
#include "playback/loader.h"

int keypressPrepareArchive(dword, dword, dword) {
  const char* buttons[] = {LangGetStringDefault(78, "Yes"), LangGetStringDefault(79, "No")};
  dialogOpenBox(LangGetStringDefault(2, "Prepare for Archive"),
                LangGetStringDefault(82, "Prepare the recording for Archive?"), buttons, 2);
  // The leading 1 on this first registration opens the question's own key level; the next three
  // registrations join that level.
  khRegisterKey(1, 0, RKEY_Exit, 0, keypressArchiveDoneOK);
  khRegisterKey(0, 0, RKEY_Ok, 0, keypressArchiveProcess);
  khRegisterKey(0, 0, RKEY_Right, 0, keypressPrepareArchiveMove);
  khRegisterKey(0, 0, RKEY_Left, 0, keypressPrepareArchiveMove);
  return 0;
}

int keypressPrepareArchiveMove(dword, dword, dword) {
  // With only two buttons, either key toggles: 0 becomes 1 and 1 becomes 0.
  gRememberButton = gRememberButton == 0 ? 1 : 0;
  dialogSelectButton();
  // OK is rebound on every move so that it always runs the action of the highlighted button.
  khRegisterKey(0, 0, RKEY_Ok, 0,
                gRememberButton == 1 ? keypressArchiveDoneOK : keypressArchiveProcess);
  return 0;
}

int keypressArchiveProcess(dword, dword, dword) {
  // The question's level is dropped before the outcome box registers a level of its own, so only
  // one level is left for keypressArchiveDoneOK to remove.
  khDeRegisterLevel();
  dialogCloseBox();
  const int result = copyEvlgToINF(static_cast<int>(gPlayInode));
  if (result == 1) gHideArchive = 1;
  const char* message = result == 1 ? LangGetStringDefault(83, "Archive Preparation Successful!")
                                    : LangGetStringDefault(84, "Archive Preparation Failed!");
  const char* buttons[] = {LangGetStringDefault(80, "OK")};
  dialogOpenBox("EvLogue", message, buttons, 1);
  khRegisterKey(1, 0, RKEY_Ok, 0, keypressArchiveDoneOK);
  khRegisterKey(0, 0, RKEY_Exit, 0, keypressArchiveDoneOK);
  return 0;
}

int keypressArchiveDoneOK(dword, dword, dword) {
  dialogCloseBox();
  khDeRegisterLevel();
  displayEvLogue();
  return 0;
}
