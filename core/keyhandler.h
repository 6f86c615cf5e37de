// The key-handler stack: each screen pushes a level of key bindings when it
// opens and pops it when it closes; a key event goes to the top level only,
// and a binding either consumes the key or lets the firmware have it too.
#pragma once

#include "platform/tap_types.h"

/// A key handler, called with the key code (without state), the key state
/// (0 press, 1 repeat, 2 release) and the key number; its result is not used.
using KeyHandler = int (*)(dword key, dword state, dword number);

constexpr int kKeyLevels = 15;         ///< levels the stack holds
constexpr int kKeyNumbers = 127;       ///< key numbers a level can bind
constexpr int kKeyTranslations = 101;  ///< key numbers 0-100 the remote can send

struct KeyBinding {
  KeyHandler handler;  ///< null: no binding
  dword passOn;        ///< 0: the key is consumed when this binding acts
};

struct KeyBindings {
  KeyBinding press;    ///< acts on the press (or, with a held binding, a short release)
  KeyBinding held;     ///< acts on the release after the key repeated
  KeyBinding release;  ///< acts on a release event without key code after a press
};

struct KeyLevel {
  KeyBindings key[kKeyNumbers];
};

struct KeyTable {
  sdword level;  ///< index of the top level; -1 with none left, 15 and above beyond the stack
  KeyLevel levels[kKeyLevels];
};

extern KeyTable keyTable;
extern byte khTranslationMatrix[kKeyTranslations];  ///< arriving key number -> bound key number
extern dword khSuppressNextRelease;  ///< a press handler consumed a key: swallow its release
extern dword khHeld;                 ///< 1 while the current key repeats
extern dword khIdxSaved;             ///< key number of the last press or repeat, 0 after a release
extern dword khKeySaved;             ///< key code of the last press or repeat, 0 after a release
extern dword khCmdSaved;             ///< key state of the last key event

/// Level 0 with no bindings, the translation matrix for this receiver's remote
/// control, nothing to swallow. Called once at start-up.
void khInitialise();

/// Fills khTranslationMatrix for the remote type of this model in
/// "FirmwareTMS.dat" (1 when the model has no record).
void khInitialiseTranslationMatrix();

/// Binds `handler` at the top level, after pushing a fresh level when
/// `newLevel` is non-zero (the push happens even when the binding is refused,
/// so the screen's later khDeRegisterLevel stays balanced). `key` is a key
/// code (above 0xFFFF) for a press binding, or with `held` non-zero a held
/// binding; a small number for a release binding (1-6: ChUp, ChDown, VolUp,
/// VolDown, Ok, Exit; otherwise a key number). Replaces the earlier binding of
/// the same kind. 0; -2 for `held` with a small number; -1 when nothing was
/// stored (no level left, the level is beyond the stack, or a key number
/// outside 0-126).
int khRegisterKey(int newLevel, int held, dword key, int passOn, KeyHandler handler);

/// Pops the top level; 0, or -1 when no level is left.
int khDeRegisterLevel();

/// Offers a key event to the top level; returns the event for the firmware to
/// act on, or 0 when it is consumed.
dword khEventHandler(dword keyEvent, dword param2);
