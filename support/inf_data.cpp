#include "support/inf_data.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/tap_api.h"
#include "support/paths.h"
#include "support/support_log.h"

namespace {

// Blocks behind a deleted one move down through a buffer of at most this size,
// so a large payload never needs memory of its own size.
constexpr std::int64_t kMoveChunk = std::int64_t{64} * 1024;

enum class Removal { kRemoved, kUnchanged, kCut };

// The full Linux path of `path` into `linuxPath` (kPathSize bytes); false when
// there is none.
bool toLinuxPath(const char* path, char* linuxPath) {
  linuxPath[0] = '\0';
  if (path == nullptr || path[0] == '\0') return false;
  ConvertPathType(path, linuxPath, PATH_LINUX_FILE);
  return linuxPath[0] != '\0';
}

bool validName(const char* name) {
  return name != nullptr && name[0] != '\0';
}

bool writeBlock(std::int64_t at, const char* name, dword nameLength, dword payloadSize,
                const void* payload) {
  byte header[kInfDataHeaderSize];
  std::memcpy(header, kInfDataSignature, sizeof kInfDataSignature);
  std::memcpy(header + 4, &nameLength, sizeof nameLength);
  std::memcpy(header + 8, &payloadSize, sizeof payloadSize);
  return infData_WriteAt(at, header, sizeof header) &&
         infData_WriteAt(at + kInfDataHeaderSize, name, nameLength) &&
         (payloadSize == 0 ||
          infData_WriteAt(at + kInfDataHeaderSize + nameLength, payload, payloadSize));
}

// Copies `length` bytes from `from` down to `to` (< from) of the open file,
// front to back, so that no byte is overwritten before it was read.
bool copyDown(std::int64_t from, std::int64_t to, std::int64_t length, byte* buffer,
              std::int64_t bufferSize) {
  for (std::int64_t done = 0; done < length;) {
    const std::int64_t piece = std::min(bufferSize, length - done);
    const auto n = static_cast<std::uint64_t>(piece);
    if (!infData_ReadAt(from + done, buffer, n) || !infData_WriteAt(to + done, buffer, n))
      return false;
    done += piece;
  }
  return true;
}

// Removes `gone` from the open file `linuxPath` and moves the rest of the
// chain down, block by block, then cuts the file behind the chain. Needs
// memory before it changes anything: without it the file stays as it was. A
// failed write cuts the file behind the last block that arrived whole.
Removal removeBlock(const char* linuxPath, const InfBlock& gone) {
  const std::int64_t length = infData_Flen();
  std::int64_t largest = 0;
  InfBlock block;
  for (std::int64_t at = gone.end(); infData_ReadBlock(at, length, &block); at = block.end()) {
    largest = std::max(largest, block.end() - block.start);
  }
  const std::int64_t bufferSize = std::min(largest, kMoveChunk);
  byte* buffer = nullptr;
  if (bufferSize > 0) {
    buffer = static_cast<byte*>(TAP_MemAlloc(static_cast<dword>(bufferSize)));
    if (buffer == nullptr) {
      LogEntryQZLibPrintf(1, "infData: failed to reserve %d bytes for deletion of %s:%s",
                          static_cast<int>(bufferSize), linuxPath, gone.name);
      return Removal::kUnchanged;
    }
  }
  std::int64_t write = gone.start;
  Removal result = Removal::kRemoved;
  for (std::int64_t read = gone.end(); infData_ReadBlock(read, length, &block);) {
    const std::int64_t size = block.end() - block.start;
    if (!copyDown(read, write, size, buffer, bufferSize)) {
      LogEntryQZLibPrintf(1, "infData: failed to move %s:%s", linuxPath, block.name);
      result = Removal::kCut;
      break;
    }
    read += size;
    write += size;
  }
  if (buffer != nullptr) TAP_MemFree(buffer);
  if (!infData_Truncate(linuxPath, write)) {
    LogEntryQZLibPrintf(1, "infData: failed to set the length of %s", linuxPath);
    return Removal::kCut;
  }
  return result;
}

// Whether the open file ends where its readable chain ends. Bytes behind the
// chain (a header this code rejects, or anything else) may be a block another
// reader still finds; Set and Delete then leave the file as it is.
bool chainReachesEnd(const char* linuxPath, const char* operation, const char* name) {
  const std::int64_t length = infData_Flen();
  if (length <= kInfDataOffset) return true;
  const std::int64_t end = infData_ChainEnd();
  if (end >= length) return true;
  LogEntryQZLibPrintf(1, "infData: %s of %s:%s refused, %lld bytes follow the last block at %lld",
                      operation, linuxPath, name, static_cast<long long>(length - end),
                      static_cast<long long>(end));
  return false;
}

}  // namespace

int infData_isAvail(const char* infFileName, const char* NameTag, dword* PayloadSize) {
  char linuxPath[kPathSize];
  if (!toLinuxPath(infFileName, linuxPath)) return 0;
  // Once the file is open the size is 0 unless a block is found; a null or
  // empty name finds none.
  if (!infData_OpenFile(linuxPath)) return 0;
  const int found = infData_LocateSig(NameTag, PayloadSize);
  infData_CloseFile();
  return found;
}

int infData_Get(const char* infFileName, const char* NameTag, dword* PayloadSize, byte** Data) {
  if (PayloadSize != nullptr) *PayloadSize = 0;
  if (Data == nullptr) return 0;
  *Data = nullptr;
  char linuxPath[kPathSize];
  if (!validName(NameTag) || !toLinuxPath(infFileName, linuxPath)) return 0;
  if (!infData_OpenFile(linuxPath)) return 0;
  InfBlock block;
  if (!infData_FindBlock(NameTag, &block)) {
    infData_CloseFile();
    return 0;
  }
  int result = 1;
  if (PayloadSize != nullptr) *PayloadSize = block.payloadSize;
  if (block.payloadSize > 0) {
    auto* payload = static_cast<byte*>(TAP_MemAlloc(block.payloadSize));
    if (payload == nullptr) {
      char text[kPathSize + static_cast<std::size_t>(2) * kInfDataMaxNameLength];
      std::snprintf(text, sizeof text, "failed to reserve %d bytes for %s:%s",
                    static_cast<int>(block.payloadSize), linuxPath, NameTag);
      LogEntryQZLibPrintf(1, "infData: %s", text);
    } else if (!infData_ReadAt(block.payloadStart(), payload, block.payloadSize)) {
      LogEntryQZLibPrintf(1, "infData: failed to read %s:%s", linuxPath, NameTag);
      TAP_MemFree(payload);
      if (PayloadSize != nullptr) *PayloadSize = 0;
      result = 0;
    } else {
      *Data = payload;
    }
  }
  infData_CloseFile();
  return result;
}

int infData_Set(const char* infFileName, const char* NameTag, dword PayloadSize, const void* Data) {
  char linuxPath[kPathSize];
  if (!validName(NameTag) || !toLinuxPath(infFileName, linuxPath)) return 0;
  const std::size_t nameSize = strnlen(NameTag, kInfDataMaxNameLength) + 1;
  if (nameSize > kInfDataMaxNameLength) {
    LogEntryQZLibPrintf(1, "infData: block name for %s is longer than %d bytes", linuxPath,
                        static_cast<int>(kInfDataMaxNameLength - 1));
    return 0;
  }
  if (!infData_OpenFile(linuxPath)) return 0;
  if (!chainReachesEnd(linuxPath, "Set", NameTag)) {
    infData_CloseFile();
    return 0;
  }
  int result = 1;
  if (PayloadSize != 0 && Data == nullptr) {
    LogEntryQZLibPrintf(1, "infData: PayloadSize of %s:%s is not 0, but data pointer is NULL!",
                        linuxPath, NameTag);
    PayloadSize = 0;
    result = 0;
  }
  const std::int64_t oldLength = infData_Flen();
  if (oldLength < 0 ||
      (oldLength < kInfDataOffset && !infData_Truncate(linuxPath, kInfDataOffset))) {
    LogEntryQZLibPrintf(1, "infData: failed to extend %s", linuxPath);
    infData_CloseFile();
    return 0;
  }
  // The new block goes where the readable chain ends, so that lookups reach it;
  // any old block of the name is removed only once the new one is complete.
  const std::int64_t at = infData_ChainEnd();
  const auto nameLength = static_cast<dword>(nameSize);
  if (!writeBlock(at, NameTag, nameLength, PayloadSize, Data)) {
    // Back to the old length (bytes behind the chain that held no block, if
    // the new block went over them, are cut off with it).
    infData_Truncate(linuxPath, std::min(at, oldLength));
    LogEntryQZLibPrintf(1, "infData: failed to write %s:%s", linuxPath, NameTag);
    infData_CloseFile();
    return 0;
  }
  const std::int64_t end = at + kInfDataHeaderSize + nameLength + PayloadSize;
  if (end < oldLength) infData_Truncate(linuxPath, end);

  std::int64_t newStart = at;
  InfBlock old;
  while (infData_FindBlock(NameTag, &old) && old.start < newStart) {
    const Removal removal = removeBlock(linuxPath, old);
    if (removal == Removal::kRemoved) {
      newStart -= old.end() - old.start;
      continue;
    }
    // Keep the old block rather than two of the name: the new one goes again.
    if (removal == Removal::kUnchanged) infData_Truncate(linuxPath, newStart);
    result = 0;
    break;
  }
  infData_CloseFile();
  return result;
}

int infData_Delete(const char* infFileName, const char* NameTag) {
  char linuxPath[kPathSize];
  if (!validName(NameTag) || !toLinuxPath(infFileName, linuxPath)) return 0;
  if (!infData_OpenFile(linuxPath)) return 0;
  InfBlock block;
  int result = 0;
  if (chainReachesEnd(linuxPath, "Delete", NameTag) && infData_FindBlock(NameTag, &block))
    result = removeBlock(linuxPath, block) == Removal::kRemoved ? 1 : 0;
  infData_CloseFile();
  return result;
}
