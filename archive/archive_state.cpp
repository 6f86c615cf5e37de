/*
 * Holds the dialogs' two button indices and puts both back to zero.
 */
#include "archive/archive_state.h"

#include "archive/message_box.h"

int gRememberButton = 0;
int gRememberMaxButton = 0;

void resetDialogState() {
  gRememberButton = 0;
  gRememberMaxButton = 0;
}

void resetArchiveState() {
  resetDialogState();
}
