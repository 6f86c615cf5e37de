#include "sim/tap_table.h"

#include <cstring>

#include "sim/arena.h"

extern "C" {
byte _tapTask[16 * 44];
dword _curTapTask;
}

namespace sim {
namespace {

constexpr int kCurrentDirWord = 10;
constexpr int kDirTextOffset = 7;
constexpr int kDirTextSize = 512;

dword* slotWords(int slot) {
  return reinterpret_cast<dword*>(_tapTask + slot * kTapSlotSize);
}

char* dirText(int slot) {
  const dword object = slotWords(slot)[kCurrentDirWord];
  if (object == 0) return nullptr;
  const dword record = wordToPtr<dword>(object)[1];
  return wordToPtr<char>(record) + kDirTextOffset;
}

}  // namespace

void tapSlotOpen(int slot) {
  auto* object = static_cast<dword*>(arenaAlloc(8));
  auto* record = static_cast<char*>(arenaAlloc(kDirTextOffset + kDirTextSize));
  object[1] = ptrToWord(record);
  slotWords(slot)[kCurrentDirWord] = ptrToWord(object);
  std::strcpy(record + kDirTextOffset, "/ProgramFiles");
}

std::string currentDir() {
  const char* text = dirText(static_cast<int>(_curTapTask));
  return text != nullptr ? text : "/";
}

void setCurrentDir(const std::string& firmwareDir) {
  char* text = dirText(static_cast<int>(_curTapTask));
  if (text == nullptr) return;
  std::strncpy(text, firmwareDir.c_str(), kDirTextSize - 1);
  text[kDirTextSize - 1] = '\0';
}

void tapTableReset() {
  std::memset(_tapTask, 0, sizeof _tapTask);
  _curTapTask = 0;
}

}  // namespace sim
