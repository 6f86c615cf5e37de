// The open .inf file behind the infData operations and the reading of its
// block chain. One file at a time: every public operation opens it, works on
// it and closes it before returning. Blocks start at byte 512,000, follow each
// other without gaps and end at the first position that does not hold a whole,
// well-formed block (see docs/inf-blocks.md).
#pragma once

#include <cstdint>

#include "platform/tap_types.h"

/// Offset of the first block; the firmware's data lies below it.
constexpr std::int64_t kInfDataOffset = 512000;
/// Header: signature, NameLength, PayloadSize.
constexpr std::int64_t kInfDataHeaderSize = 12;
/// The largest NameLength, the name's NUL included.
constexpr dword kInfDataMaxNameLength = 256;
/// The four signature bytes, no terminator.
constexpr char kInfDataSignature[4] = {'T', 'F', 'r', '+'};

/// The open .inf file (a descriptor of the system library), -1 when none is open.
extern int infDatainfFile;
/// The errno of the last `infData_OpenFile` that failed, 0 after one that
/// opened the file: tells "no such file" from a file that could not be opened.
extern int infDataOpenErrno;

/// One block of the chain as read from the file.
struct InfBlock {
  std::int64_t start;  ///< offset of its header
  dword nameLength;    ///< 1 to kInfDataMaxNameLength
  dword payloadSize;
  char name[kInfDataMaxNameLength + 1];  ///< the name field's bytes, NUL added behind them

  std::int64_t payloadStart() const { return start + kInfDataHeaderSize + nameLength; }
  std::int64_t end() const { return payloadStart() + payloadSize; }
};

/// Opens the Linux path `linuxPath` for reading and writing, never creating
/// it; 1 on success. A file already open is closed first.
int infData_OpenFile(const char* linuxPath);
/// Closes the open file, if any, and clears the slot.
void infData_CloseFile();
/// Length of the open file (-1 when none is open); the file position is kept.
std::int64_t infData_Flen();
/// Sets the length of the file at `linuxPath` (shortening, or extending with
/// zero bytes); 1 on success.
int infData_Truncate(const char* linuxPath, std::int64_t length);

/// Reads exactly `size` bytes at `offset` of the open file; 1 when all came.
int infData_ReadAt(std::int64_t offset, void* buffer, std::uint64_t size);
/// Writes exactly `size` bytes at `offset` of the open file; 1 when all went.
int infData_WriteAt(std::int64_t offset, const void* buffer, std::uint64_t size);

/// 1 and `*block` when a whole block lies at `offset` of the open file, whose
/// length is `fileLength`: a full header with the signature, a NameLength of 1
/// to 256, name and payload inside the file. 0 where the chain ends.
int infData_ReadBlock(std::int64_t offset, std::int64_t fileLength, InfBlock* block);

/// 1 and `*block` for the first block of the chain named `name` (compared byte
/// for byte up to the stored name's NUL); 0 when there is none, the name is
/// null or empty, no file is open or the file holds no blocks.
int infData_FindBlock(const char* name, InfBlock* block);

/// The first offset of the open file, from kInfDataOffset on, that holds no
/// block: where the chain ends (kInfDataOffset for a file without blocks).
std::int64_t infData_ChainEnd();

/// As infData_FindBlock; sets `*size` (when given) to 0 first and to the
/// block's PayloadSize when found, and leaves the file position at the block's
/// header.
int infData_LocateSig(const char* name, dword* size);
