// The firmware description file "FirmwareTMS.dat": one 348-byte record per
// receiver model behind a 20-byte header, little-endian.
#pragma once

#include "platform/tap_types.h"

constexpr dword kFirmwareDatMagic = 0x12345678;
constexpr int kFirmwareDatHeaderSize = 20;
constexpr int kFirmwareDatRecordSize = 348;
constexpr int kFirmwareDatModelId = 0;         ///< u16
constexpr int kFirmwareDatSystemType = 292;    ///< u32
constexpr int kFirmwareDatRemoteType = 320;    ///< u32
constexpr int kFirmwareDatRecSlots = 324;      ///< u32
constexpr int kFirmwareDatRecExtension = 328;  ///< u8: 0 ".rec", 1 ".mpg"

/// The records of a description file image (`size` bytes): 1 and, for each
/// non-null argument, its first record and the byte after its last whole
/// record (no more than its count says); 0 when the image is no such file.
int FirmwareDatRecords(const byte* data, dword size, const byte** firstRecord, const byte** end);

/// Loads the file on first use and keeps it. 1 and, for each non-null
/// argument, the image, its first record and the byte after its last record;
/// 0 when it is missing, unreadable or invalid.
int LoadFirmwareDat(const byte** file, const byte** firstRecord, const byte** end);

/// The model record for this receiver (low 16 bits of TAP_GetSystemId), or null.
const byte* FirmwareDatFindModel();

/// The model id of this receiver.
word GetSysID();

/// The system type of this receiver's model record; 0 when none matches.
dword GetSystemType();

/// Little-endian readers for the file's fields.
dword readU32(const byte* p);
word readU16(const byte* p);
