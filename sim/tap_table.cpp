/*
 * Simulates the firmware's table of 16 plug-in slots of 44 bytes, read as dwords. Word 2 names the
 * plug-in's file object, word 5 its event handler and word 10 its current-directory object. The
 * real handler pointers sit in a parallel array, and _tapCallHandlerWord maps a table word back to
 * one of them. currentDir and setCurrentDir act on the slot that _curTapTask selects, which
 * tapSlotOpen must have given a directory object.
 */
#include "sim/tap_table.h"

#include <cstring>

#include "platform/tap_records.h"
#include "sim/arena.h"
#include "sim/receiver.h"

extern "C" {
byte _tapTask[16 * 44];
dword _curTapTask;
}

namespace sim {
namespace {

constexpr int kFileWord = 2;
constexpr int kHandlerWord = 5;
constexpr int kCurrentDirWord = 10;
// On a 64-bit PC the handler word is this base plus the slot.
constexpr dword kHandlerKeyBase = 0x7A700000;

using EventHandler = dword (*)(dword, dword, dword);
// Indexed by slot, alongside _tapTask; tapSlotClear and tapTableReset null the entries.
EventHandler handlers[kTapSlots];
constexpr int kDirTextOffset = 7;
constexpr int kDirTextSize = 512;

dword* slotWords(int slot) {
  return reinterpret_cast<dword*>(_tapTask + slot * kTapSlotSize);
}

// Follows two words: the slot's directory object, then that object's second word to the record,
// whose text starts 7 bytes in. Null when the slot has no object.
char* dirText(int slot) {
  const dword object = slotWords(slot)[kCurrentDirWord];
  if (object == 0) return nullptr;
  const dword record = wordToPtr<dword>(object)[1];
  return wordToPtr<char>(record) + kDirTextOffset;
}

}  // namespace

void tapSlotInstall(int slot, void* eventHandler, const std::string& receiverPath,
                    const std::string& hostFile) {
  handlers[slot] = reinterpret_cast<EventHandler>(eventHandler);
#if UINTPTR_MAX == 0xFFFFFFFFu
  slotWords(slot)[kHandlerWord] = ptrToWord(eventHandler);
#else
  slotWords(slot)[kHandlerWord] = kHandlerKeyBase + static_cast<dword>(slot);
#endif
  // The file object: a TYPE_File whose inner part names the absolute path.
  auto* file = static_cast<TYPE_File*>(arenaAlloc(sizeof(TYPE_File)));
  auto* inner = static_cast<TYPE_FileInner*>(arenaAlloc(sizeof(TYPE_FileInner)));
  auto* path = static_cast<char*>(arenaAlloc(receiverPath.size() + 1));
  // When the arena has no room, the handler stays set but the slot gets no file word and the path
  // is not recorded.
  if (file == nullptr || inner == nullptr || path == nullptr) return;
  std::memcpy(path, receiverPath.c_str(), receiverPath.size() + 1);
  // The name is the text after the last '/'. With no '/', rfind gives npos and npos + 1 wraps to
  // 0, so the whole path is used.
  const std::string name = receiverPath.substr(receiverPath.rfind('/') + 1);
  std::strncpy(file->name, name.c_str(), sizeof file->name - 1);
  inner->absolutePath = ptrToWord(path);
  file->inner = ptrToWord(inner);
  slotWords(slot)[kFileWord] = ptrToWord(file);
  // Maps the receiver path to the host file that its reads go to.
  receiver().pluginFiles[receiverPath] = hostFile;
}

void tapSlotClear(int slot) {
  handlers[slot] = nullptr;
  slotWords(slot)[kHandlerWord] = 0;
  slotWords(slot)[kFileWord] = 0;
}

void* tapSlotHandler(int slot) {
  return slot >= 0 && slot < kTapSlots ? reinterpret_cast<void*>(handlers[slot]) : nullptr;
}

void tapSlotOpen(int slot) {
  // Two dwords: the second points at a record that holds the directory text 7 bytes in, with 512
  // bytes of room.
  auto* object = static_cast<dword*>(arenaAlloc(8));
  auto* record = static_cast<char*>(arenaAlloc(kDirTextOffset + kDirTextSize));
  object[1] = ptrToWord(record);
  slotWords(slot)[kCurrentDirWord] = ptrToWord(object);
  std::strcpy(record + kDirTextOffset, "/ProgramFiles");
}

std::string currentDir() {
  const char* text = dirText(static_cast<int>(_curTapTask));
  // Without a directory object the running plug-in is reported at "/".
  return text != nullptr ? text : "/";
}

void setCurrentDir(const std::string& firmwareDir) {
  char* text = dirText(static_cast<int>(_curTapTask));
  if (text == nullptr) return;
  // Longer directories are cut to 511 characters and always terminated.
  std::strncpy(text, firmwareDir.c_str(), kDirTextSize - 1);
  text[kDirTextSize - 1] = '\0';
}

void tapTableReset() {
  std::memset(_tapTask, 0, sizeof _tapTask);
  for (EventHandler& h : handlers) h = nullptr;
  _curTapTask = 0;
}

}  // namespace sim

extern "C" dword _tapCallHandlerWord(dword handlerWord, dword event, dword param1, dword param2) {
  // Returns what the first matching slot's handler returns, or 0 when no slot matches or the
  // matching slot has been cleared.
  for (int slot = 0; slot < sim::kTapSlots; slot++) {
#if UINTPTR_MAX == 0xFFFFFFFFu
    const bool match = ptrToWord(reinterpret_cast<void*>(sim::handlers[slot])) == handlerWord;
#else
    const bool match = sim::kHandlerKeyBase + static_cast<dword>(slot) == handlerWord;
#endif
    if (match && sim::handlers[slot] != nullptr) return sim::handlers[slot](event, param1, param2);
  }
  return 0;
}
