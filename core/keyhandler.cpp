#include "core/keyhandler.h"

#include <cstring>
#include <iterator>

#include "core/core_state.h"
#include "core/logging.h"
#include "platform/keys.h"
#include "platform/tap_api.h"
#include "support/firmware_dat.h"

KeyTable keyTable;
byte khTranslationMatrix[kKeyTranslations];
dword khSuppressNextRelease = 0;
dword khHeld = 0;
dword khIdxSaved = 0;
dword khKeySaved = 0;
dword khCmdSaved = 0;

namespace {

constexpr dword kSmallNumberLimit = 0xFFFF;
constexpr dword kKeyCodeBase = 0x10000;

// What a type-2 remote sends, and the key number its bindings are kept under.
constexpr struct {
  byte arriving;
  byte bound;
} kType2Translation[] = {{36, 72}, {37, 69}, {38, 70}, {63, 71}, {69, 68},
                         {71, 63}, {72, 36}, {73, 37}, {74, 38}};

// Small numbers 1-6 of a release binding stand for these keys.
constexpr dword kReleaseShorthand[] = {RKEY_ChUp,    RKEY_ChDown, RKEY_VolUp,
                                       RKEY_VolDown, RKEY_Ok,     RKEY_Exit};

bool levelInStack(sdword level) {
  return level >= 0 && level < kKeyLevels;
}

// The key number a registration binds, or -1 when it is outside the table.
int boundNumber(dword key) {
  dword number = key;
  if (key > kSmallNumberLimit) {
    number = key - kKeyCodeBase;
  } else if (key >= 1 && key <= std::size(kReleaseShorthand)) {
    number = kReleaseShorthand[key - 1] - kKeyCodeBase;
  }
  return number < static_cast<dword>(kKeyNumbers) ? static_cast<int>(number) : -1;
}

// After a release no key is down.
void forgetKey() {
  khHeld = 0;
  khIdxSaved = 0;
  khKeySaved = 0;
  khCmdSaved = KEY_STATE_RELEASE;
}

bool consumes(const KeyBinding& binding) {
  return binding.handler != nullptr && binding.passOn == 0;
}

}  // namespace

void khInitialiseTranslationMatrix() {
  dword remoteType = 1;
  if (const byte* model = FirmwareDatFindModel())
    remoteType = readU32(model + kFirmwareDatRemoteType);
  LogPrintf(3, "Remote type is %d for sysID %d.", static_cast<int>(remoteType),
            static_cast<int>(GetSysID()));
  for (int number = 0; number < kKeyTranslations; number++)
    khTranslationMatrix[number] = static_cast<byte>(number);
  if (remoteType == 2) {
    for (const auto& t : kType2Translation) khTranslationMatrix[t.arriving] = t.bound;
  }
}

void khInitialise() {
  std::memset(&keyTable, 0, sizeof keyTable);
  keyTable.level = 0;
  khInitialiseTranslationMatrix();
  khSuppressNextRelease = 0;
  khHeld = khIdxSaved = khKeySaved = khCmdSaved = 0;
}

int khRegisterKey(int newLevel, int held, dword key, int passOn, KeyHandler handler) {
  if (newLevel != 0) {
    keyTable.level++;
    if (levelInStack(keyTable.level)) {
      std::memset(&keyTable.levels[keyTable.level], 0, sizeof(KeyLevel));
    } else {
      LogPrintf(1, "Key-handler level %d is beyond the stack of %d levels; its keys pass on.",
                static_cast<int>(keyTable.level), kKeyLevels);
    }
  }
  if (held != 0 && key <= kSmallNumberLimit) return -2;
  const int number = boundNumber(key);
  if (!levelInStack(keyTable.level) || number < 0) return -1;

  KeyBindings& bindings = keyTable.levels[keyTable.level].key[number];
  KeyBinding& binding = held != 0                 ? bindings.held
                        : key > kSmallNumberLimit ? bindings.press
                                                  : bindings.release;
  binding.handler = handler;
  binding.passOn = static_cast<dword>(passOn);
  return 0;
}

int khDeRegisterLevel() {
  if (keyTable.level < 0) return -1;
  keyTable.level--;
  return 0;
}

// Longer than the plug-in's functions usually are, on purpose: the order of the
// release, held and press cases and the saved-key bookkeeping after them is the
// key contract, read best in one place.
dword khEventHandler(dword keyEvent, dword param2) {
  (void)param2;
  const dword state = keyState(keyEvent);
  const dword code = keyCode(keyEvent);
  const dword arriving = keyEvent & 0xFF;
  if (arriving >= static_cast<dword>(kKeyTranslations)) return keyEvent;
  const dword number = khTranslationMatrix[arriving];

  // A key whose press a handler consumed stays consumed until its release,
  // even when the handler changed the level: its repeats and its release are
  // swallowed, and the release ends the key as any release does.
  if (khSuppressNextRelease != 0) {
    if (state == KEY_STATE_RELEASE) {
      khSuppressNextRelease = 0;
      forgetKey();
      return 0;
    }
    if (state == KEY_STATE_REPEAT && code == khKeySaved) return 0;
  }
  if (!levelInStack(keyTable.level)) return keyEvent;

  // Copies: a handler may pop this level and push another in its place.
  const KeyLevel& level = keyTable.levels[keyTable.level];
  const KeyBindings current = level.key[number];
  const KeyBinding savedRelease = level.key[khIdxSaved].release;
  // A key counts as bound by any of its three bindings, so that a key bound
  // only for its release is saved on its press and found again on the release.
  if (savedRelease.handler == nullptr && current.held.handler == nullptr &&
      current.press.handler == nullptr && current.release.handler == nullptr)
    return keyEvent;

  dword result = keyEvent;
  auto act = [&result](const KeyBinding& binding, dword key, dword keyState, dword keyNumber) {
    if (binding.handler == nullptr) return false;
    binding.handler(key, keyState, keyNumber);
    if (binding.passOn == 0) result = 0;
    return true;
  };

  if (state == KEY_STATE_RELEASE && code == 0 && khKeySaved != 0) {
    act(savedRelease, 0, KEY_STATE_RELEASE, khIdxSaved);
  } else if (state == KEY_STATE_RELEASE && khHeld == 1) {
    act(current.held, code, KEY_STATE_RELEASE, number);
  } else if (code != 0 && ((state == KEY_STATE_PRESS && current.held.handler == nullptr) ||
                           (state == KEY_STATE_RELEASE && current.held.handler != nullptr))) {
    // A press whose handler consumed it owns the key until its release.
    if (act(current.press, code, state, number) && state == KEY_STATE_PRESS &&
        consumes(current.press))
      khSuppressNextRelease = 1;
  }

  if (state == KEY_STATE_RELEASE) {
    forgetKey();
  } else {
    if (state == KEY_STATE_REPEAT) khHeld = 1;
    if (state == KEY_STATE_PRESS || state == KEY_STATE_REPEAT) {
      khIdxSaved = number;
      khKeySaved = code;
    }
    khCmdSaved = state;
  }

  // A key the top level takes is the screen's on press and while it repeats;
  // the firmware never sees half of it.
  if ((state == KEY_STATE_PRESS || state == KEY_STATE_REPEAT) &&
      (consumes(current.press) || consumes(current.held) || consumes(current.release)))
    result = 0;
  return result;
}

void resetKeyHandler() {
  std::memset(&keyTable, 0, sizeof keyTable);
  std::memset(khTranslationMatrix, 0, sizeof khTranslationMatrix);
  khSuppressNextRelease = khHeld = khIdxSaved = khKeySaved = khCmdSaved = 0;
}
