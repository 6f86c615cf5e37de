#include "support/dirstack.h"

#include <cstdio>
#include <cstring>

#include "platform/firmware_symbols.h"
#include "platform/tap_api.h"
#include "support/charset.h"
#include "support/paths.h"
#include "support/support_state.h"

namespace {

constexpr int kDepth = 16;

// The plug-in table: 16 slots of 44 bytes; the eleventh word of a slot is the
// plug-in's current-directory object, whose second word points to a directory
// record with the path text at byte 7.
constexpr int kTapSlots = 16;
constexpr int kTapSlotWords = 11;
constexpr int kCurrentDirWord = 10;
constexpr int kDirRecordWord = 1;
constexpr int kDirTextOffset = 7;

// Code page assumed for folder names that carry no character-table selector.
constexpr byte kFileNameCodePage = 9;

char dirStack[kDepth][kDirEntrySize];
int dirStackDepth = -1;

int ReturnTypeToBeChecked = 1;
int ChDirSuccessful = 0;

}  // namespace

int HDD_TAP_GetCurrentDir(char* destination) {
  const auto* table = static_cast<const dword*>(FW_tapTask());
  const auto* current = static_cast<const dword*>(FW_curTapTask());
  if (table == nullptr || current == nullptr || *current >= kTapSlots) {
    if (destination != nullptr) destination[0] = '\0';
    return -3;
  }
  if (destination == nullptr) return 0;
  const dword dirObject = table[*current * kTapSlotWords + kCurrentDirWord];
  if (dirObject == 0) return 0;
  const dword record = wordToPtr<const dword>(dirObject)[kDirRecordWord];
  if (record == 0) return 0;
  std::snprintf(destination, kDirEntrySize, "%s", wordToPtr<const char>(record) + kDirTextOffset);
  return 0;
}

int HDD_TAP_PushDir() {
  dirStackDepth++;
  if (dirStackDepth < kDepth) {
    dirStack[dirStackDepth][0] = '\0';
    if (HDD_TAP_GetCurrentDir(dirStack[dirStackDepth]) == 0) return 1;
  }
  dirStackDepth--;
  return 0;
}

int HDD_TAP_PopDir() {
  if (dirStackDepth < 0) return 0;
  // Copied out first: the change may push onto the slot it frees (the first
  // change of a run saves the directory while it learns the success value).
  char dir[kDirEntrySize];
  std::memcpy(dir, dirStack[dirStackDepth], sizeof dir);
  dirStackDepth--;
  return HDD_ChangeDir(dir);
}

int HDD_ChangeDir(const char* directory) {
  // An empty request never reaches the firmware, not even to learn its
  // success value; that is learnt at the first real change.
  if (directory == nullptr || directory[0] == '\0') return 0;
  if (ReturnTypeToBeChecked) {
    ReturnTypeToBeChecked = 0;
    const int pushed = HDD_TAP_PushDir();
    ChDirSuccessful = TAP_Hdd_ChangeDir("/ProgramFiles");
    if (pushed) HDD_TAP_PopDir();
  }
  char withSlash[kPathSize];
  std::snprintf(withSlash, sizeof withSlash, "%s", directory);
  const std::size_t n = std::strlen(withSlash);
  if (withSlash[n - 1] != '/' && n + 1 < sizeof withSlash) std::strcat(withSlash, "/");
  char firmwareDir[kPathSize];
  ConvertPathType(withSlash, firmwareDir, PATH_FW_DIR);
  if (firmwareDir[0] == '\0') return 0;
  if (TAP_Hdd_ChangeDir(firmwareDir) == ChDirSuccessful) return 1;
  // A firmware that keeps names in UTF-8 knows the folder only by that form.
  if (!isUTFToppy()) return 0;
  char utf8Dir[kPathSize];
  StrToUTF8(firmwareDir, utf8Dir, sizeof utf8Dir, kFileNameCodePage);
  if (utf8Dir[0] == '\0' || std::strcmp(utf8Dir, firmwareDir) == 0) return 0;
  return TAP_Hdd_ChangeDir(utf8Dir) == ChDirSuccessful ? 1 : 0;
}

SavedCurrentDir::SavedCurrentDir() : pushed(HDD_TAP_PushDir()), spare{} {
  if (!pushed) HDD_TAP_GetCurrentDir(spare);
}

SavedCurrentDir::~SavedCurrentDir() {
  if (pushed) {
    HDD_TAP_PopDir();
  } else {
    HDD_ChangeDir(spare);
  }
}

void resetDirStack() {
  dirStackDepth = -1;
  ReturnTypeToBeChecked = 1;
  ChDirSuccessful = 0;
}
