// CRC-16 of the compressed graphics container: the reflected CRC with the
// polynomial 0x8005 (CRC-16/ARC), table-driven, no final inversion.
#pragma once

#include "platform/tap_types.h"

/// The 256 table entries of the reflected polynomial 0xA001.
extern const word CRC16Table[256];

/// The CRC of `length` bytes at `data`, continued from `start` (0 for a new
/// CRC). A null `data` leaves `start` as it is.
word CRC16(word start, const void* data, dword length);
