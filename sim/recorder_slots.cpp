/*
 * Maintains `_hddRecordFile`, the firmware's table of recording file objects, with three words per
 * slot. Only the first word of each slot is set here. It points at an arena-allocated TYPE_File
 * whose inner object holds the absolute path, and both links are stored as words through
 * ptrToWord. setRecSlotFile builds all three objects first and clears the old ones only after
 * that, so a failed allocation leaves the slot as it was.
 */
#include "sim/recorder_slots.h"

#include <cstring>

#include "platform/tap_records.h"
#include "sim/arena.h"

namespace {

constexpr int kWordsPerSlot = 3;

}  // namespace

extern "C" {
dword _hddRecordFile[sim::kRecordFileSlots * kWordsPerSlot];
}

namespace sim {
namespace {

dword& recordingWord(int slot) {
  return _hddRecordFile[slot * kWordsPerSlot];
}

}  // namespace

bool setRecSlotFile(int slot, const std::string& linuxPath) {
  if (slot < 0 || slot >= kRecordFileSlots) return false;
  // If any of the three allocations fails, the ones that succeeded are freed and the slot keeps
  // its earlier object, because nothing has been cleared yet.
  auto* file = static_cast<TYPE_File*>(arenaAlloc(sizeof(TYPE_File)));
  auto* inner = static_cast<TYPE_FileInner*>(arenaAlloc(sizeof(TYPE_FileInner)));
  auto* path = static_cast<char*>(arenaAlloc(linuxPath.size() + 1));
  if (file == nullptr || inner == nullptr || path == nullptr) {
    arenaFree(file);
    arenaFree(inner);
    arenaFree(path);
    return false;
  }
  std::memcpy(path, linuxPath.c_str(), linuxPath.size() + 1);
  const std::size_t slash = linuxPath.rfind('/');
  const std::string name = slash == std::string::npos ? linuxPath : linuxPath.substr(slash + 1);
  std::strncpy(file->name, name.c_str(), sizeof file->name - 1);
  inner->absolutePath = ptrToWord(path);
  file->inner = ptrToWord(inner);
  // The old objects are freed before the new word is stored, so the slot never points at freed
  // memory.
  clearRecSlotFile(slot);
  recordingWord(slot) = ptrToWord(file);
  return true;
}

void clearRecSlotFile(int slot) {
  if (slot < 0 || slot >= kRecordFileSlots) return;
  dword& word = recordingWord(slot);
  if (word == 0) return;
  auto* file = wordToPtr<TYPE_File>(word);
  auto* inner = wordToPtr<TYPE_FileInner>(file->inner);
  arenaFree(wordToPtr(inner->absolutePath));
  arenaFree(inner);
  arenaFree(file);
  word = 0;
}

void recorderSlotsReset() {
  // The arena is reset alongside, so the objects are not freed one by one.
  std::memset(_hddRecordFile, 0, sizeof _hddRecordFile);
}

}  // namespace sim
