/*
 * Keeps one open .inf descriptor in a global slot and does all the byte work of the infData
 * operations on it: opening and closing, length, truncation, exact reads and writes at offsets,
 * and walking the block chain. Every read or write seeks first, so no call relies on a position
 * left by an earlier one. The chain walkers (FindBlock, ChainEnd) start at kInfDataOffset and step
 * from one block's end() to the next until ReadBlock fails. An operation must open the file before
 * these calls and close it after.
 */
#include "support/inf_data_file.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "platform/syslib.h"
#include "support/support_state.h"

int infDatainfFile = -1;
int infDataOpenErrno = 0;

int infData_OpenFile(const char* linuxPath) {
  infData_CloseFile();
  if (linuxPath == nullptr || linuxPath[0] == '\0') return 0;
  infDatainfFile = sys().open(linuxPath, O_RDWR, 0);
  // errno is taken at once, before any later call can change it.
  infDataOpenErrno = infDatainfFile >= 0 ? 0 : errno;
  return infDatainfFile >= 0 ? 1 : 0;
}

void infData_CloseFile() {
  if (infDatainfFile >= 0) sys().close(infDatainfFile);
  infDatainfFile = -1;
}

std::int64_t infData_Flen() {
  if (infDatainfFile < 0) return -1;
  // SEEK_END moves the file position, so the old position is read first and put back afterwards.
  const std::int64_t here = sys().lseek(infDatainfFile, 0, SEEK_CUR);
  const std::int64_t length = sys().lseek(infDatainfFile, 0, SEEK_END);
  if (here >= 0) sys().lseek(infDatainfFile, here, SEEK_SET);
  return length;
}

int infData_Truncate(const char* linuxPath, std::int64_t length) {
  if (linuxPath == nullptr || linuxPath[0] == '\0' || length < 0) return 0;
  return sys().truncate(linuxPath, length) == 0 ? 1 : 0;
}

int infData_ReadAt(std::int64_t offset, void* buffer, std::uint64_t size) {
  if (infDatainfFile < 0 || offset < 0) return 0;
  if (sys().lseek(infDatainfFile, offset, SEEK_SET) != offset) return 0;
  auto* out = static_cast<byte*>(buffer);
  std::uint64_t done = 0;
  while (done < size) {
    const std::int64_t n = sys().read(infDatainfFile, out + done, size - done);
    // A return of 0 (end of file) or an error fails the whole read instead of looping forever;
    // short reads just continue.
    if (n <= 0) return 0;
    done += static_cast<std::uint64_t>(n);
  }
  return 1;
}

int infData_WriteAt(std::int64_t offset, const void* buffer, std::uint64_t size) {
  if (infDatainfFile < 0 || offset < 0) return 0;
  if (sys().lseek(infDatainfFile, offset, SEEK_SET) != offset) return 0;
  const auto* in = static_cast<const byte*>(buffer);
  std::uint64_t done = 0;
  while (done < size) {
    const std::int64_t n = sys().write(infDatainfFile, in + done, size - done);
    // A write of 0 or an error fails the whole write; partial writes continue with the rest.
    if (n <= 0) return 0;
    done += static_cast<std::uint64_t>(n);
  }
  return 1;
}

int infData_ReadBlock(std::int64_t offset, std::int64_t fileLength, InfBlock* block) {
  // Chains come from other receivers and PCs: every length is checked against
  // the file and the name buffer before anything is read behind it.
  if (offset < kInfDataOffset || offset > fileLength - kInfDataHeaderSize) return 0;
  byte header[kInfDataHeaderSize];
  if (!infData_ReadAt(offset, header, sizeof header)) return 0;
  if (std::memcmp(header, kInfDataSignature, sizeof kInfDataSignature) != 0) return 0;
  dword nameLength, payloadSize;
  std::memcpy(&nameLength, header + 4, sizeof nameLength);
  std::memcpy(&payloadSize, header + 8, sizeof payloadSize);
  if (nameLength == 0 || nameLength > kInfDataMaxNameLength) return 0;
  // Summed in 64 bits, so two large dwords cannot wrap: at 512000 with name 5 and payload 10 the
  // block ends at 512027.
  const std::int64_t end = offset + kInfDataHeaderSize + nameLength + payloadSize;
  if (end > fileLength) return 0;
  block->start = offset;
  block->nameLength = nameLength;
  block->payloadSize = payloadSize;
  if (!infData_ReadAt(offset + kInfDataHeaderSize, block->name, nameLength)) return 0;
  // The stored name need not end in NUL; the extra array byte gives room for one even at
  // NameLength 256.
  block->name[nameLength] = '\0';
  return 1;
}

int infData_FindBlock(const char* name, InfBlock* block) {
  if (name == nullptr || name[0] == '\0' || infDatainfFile < 0) return 0;
  const std::int64_t length = infData_Flen();
  if (length <= kInfDataOffset) return 0;
  std::int64_t offset = kInfDataOffset;
  while (infData_ReadBlock(offset, length, block)) {
    // strcmp stops at the stored name's first NUL, so any bytes after it are not compared.
    if (std::strcmp(block->name, name) == 0) return 1;
    offset = block->end();
  }
  return 0;
}

std::int64_t infData_ChainEnd() {
  // With no file open the length is -1, ReadBlock fails at once and kInfDataOffset is returned.
  const std::int64_t length = infData_Flen();
  std::int64_t offset = kInfDataOffset;
  InfBlock block;
  while (infData_ReadBlock(offset, length, &block)) offset = block.end();
  return offset;
}

int infData_LocateSig(const char* name, dword* size) {
  if (size != nullptr) *size = 0;
  InfBlock block;
  if (!infData_FindBlock(name, &block)) return 0;
  if (size != nullptr) *size = block.payloadSize;
  sys().lseek(infDatainfFile, block.start, SEEK_SET);
  return 1;
}

void resetInfData() {
  infData_CloseFile();
  infDataOpenErrno = 0;
}
