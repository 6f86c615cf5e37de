/*
 * Forwards each dialog request to the toolkit's box calls, skipping any call that is still null.
 * It keeps the highlighted and highest button index itself, so the key handlers keep working even
 * when no box is drawn.
 */
#include "archive/message_box.h"

DialogMessageBox dialogMessageBox = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

void dialogOpenBox(const char* title, const char* text, const char* const* buttons,
                   int buttonCount) {
  if (dialogMessageBox.initialize != nullptr) dialogMessageBox.initialize(title, text);
  for (int i = 0; i < buttonCount; i++)
    if (dialogMessageBox.buttonAdd != nullptr) dialogMessageBox.buttonAdd(buttons[i]);
  // Two buttons give 1 here, and the highlight starts at button 0.
  gRememberMaxButton = buttonCount - 1;
  gRememberButton = 0;
  dialogSelectButton();
  if (dialogMessageBox.show != nullptr) dialogMessageBox.show();
}

void dialogSelectButton() {
  if (dialogMessageBox.buttonSelect != nullptr)
    dialogMessageBox.buttonSelect(static_cast<dword>(gRememberButton));
}

int dialogAnswer() {
  if (dialogMessageBox.lastButton != nullptr)
    return static_cast<int>(dialogMessageBox.lastButton());
  // With no answer from the toolkit, the index the key handlers tracked is used instead.
  return gRememberButton;
}

void dialogCloseBox() {
  if (dialogMessageBox.destroyNoOSDUpdate != nullptr) dialogMessageBox.destroyNoOSDUpdate();
}
