/*
 * Learns the recording extension and the recorder slot count from the firmware description on
 * first use and keeps them until resetRecFiles. It reads a slot's three file objects from the
 * firmware's record-file table. It tells whether a path is being played or recorded by comparing
 * Linux paths with ".inf" cut off.
 */
#include "support/recfiles.h"

#include <cstring>

#include "platform/firmware_symbols.h"
#include "platform/tap_api.h"
#include "support/charset.h"
#include "support/files.h"
#include "support/firmware_dat.h"
#include "support/paths.h"
#include "support/support_state.h"

namespace {

// Three file-object words per slot in the firmware's `_hddRecordFile`.
constexpr int kRecordFileWords = 3;

// Null until a model whose kind is 0 or 1 is found.
const char* RecExtension = nullptr;
int recSlotCount = 0;  // 0: not learnt yet

// Cuts `suffix` off the end of `text` when it ends in it; true when it did.
bool dropSuffix(char* text, const char* suffix) {
  if (!StringEndsWith(text, suffix)) return false;
  text[std::strlen(text) - std::strlen(suffix)] = '\0';
  return true;
}

}  // namespace

const char* GetRecExtension() {
  if (RecExtension == nullptr) {
    const byte* model = FirmwareDatFindModel();
    if (model != nullptr) {
      // Any other kind, or no model, leaves the cache empty, so ".rec" is returned and the
      // description is asked again on the next call.
      const byte kind = model[kFirmwareDatRecExtension];
      if (kind == 0) RecExtension = ".rec";
      if (kind == 1) RecExtension = ".mpg";
    }
  }
  return RecExtension != nullptr ? RecExtension : ".rec";
}

int HDD_NumberOfRECSlots() {
  if (recSlotCount == 0) {
    const byte* model = FirmwareDatFindModel();
    const dword count = model != nullptr ? readU32(model + kFirmwareDatRecSlots) : 0;
    // The description file comes from outside: a count beyond the slots that
    // exist must not lead anyone past the firmware's table or ours.
    if (count == 0) {
      // Unlike the extension, the fallback of 2 is cached, also when no model was found.
      recSlotCount = 2;
    } else {
      recSlotCount = count > kMaxRecSlots ? kMaxRecSlots : static_cast<int>(count);
    }
  }
  return recSlotCount;
}

int HDD_GetRecSlotFiles(int slot, TYPE_File** first, TYPE_File** second, TYPE_File** third) {
  TYPE_File** outs[kRecordFileWords] = {first, second, third};
  for (TYPE_File** out : outs)
    if (out != nullptr) *out = nullptr;
  // Only the low byte selects the slot: 258 reads slot 2, and -1 becomes 255, beyond every count,
  // so 0 is returned.
  const int index = slot & 0xFF;
  const auto* table = static_cast<const dword*>(FW_hddRecordFile());
  if (table == nullptr || index >= HDD_NumberOfRECSlots()) return 0;
  for (int word = 0; word < kRecordFileWords; word++)
    if (outs[word] != nullptr)
      *outs[word] = wordToPtr<TYPE_File>(table[index * kRecordFileWords + word]);
  return 1;
}

int HDD_isRecFileName(const char* name) {
  if (name == nullptr || name[0] == '\0') return 0;
  return StringEndsWith(name, ".rec") || StringEndsWith(name, ".mpg") ? 1 : 0;
}

int HDD_isFileInUse(const char* path) {
  if (path == nullptr || path[0] == '\0') return 0;
  char wanted[kPathSize];
  ConvertPathType(path, wanted, PATH_LINUX_FILE);
  // "X.rec.inf" and "X.rec" thus name the same recording; an empty conversion means nothing is in
  // use.
  dropSuffix(wanted, ".inf");
  if (wanted[0] == '\0') return 0;

  char other[kPathSize];
  TYPE_PlayInfo play{};
  TAP_Hdd_GetPlayInfo(&play);
  if (play.playMode != PLAYMODE_None && play.totalBlock != 0 &&
      HDD_GetAbsolutePathByTypeFile(wordToPtr<const TYPE_File>(play.file), other)) {
    // A played path ending in ".inf", or else in ".nav", loses that suffix before the comparison.
    if (!dropSuffix(other, ".inf")) dropSuffix(other, ".nav");
    if (std::strcmp(other, wanted) == 0) return play.playMode == PLAYMODE_TempPlaying ? 2 : 1;
  }

  const int slots = HDD_NumberOfRECSlots();
  // Playback is checked first, so a file that is played while it is recorded reports 1 or 2; the
  // first slot recording it wins.
  for (int slot = 0; slot < slots; slot++) {
    TYPE_File* recording = nullptr;
    if (HDD_GetRecSlotFiles(slot, &recording, nullptr, nullptr) &&
        HDD_GetAbsolutePathByTypeFile(recording, other) && std::strcmp(other, wanted) == 0)
      return 3 + slot;
  }
  return 0;
}

void resetRecFiles() {
  RecExtension = nullptr;
  recSlotCount = 0;
}
