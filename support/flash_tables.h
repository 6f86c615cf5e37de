// The receiver's flash satellite table and service tables: satellites in a
// fixed structure whatever the receiver family, and a service's type and
// number from its DVB identifiers. The flash time settings are in flash_time.h.
#pragma once

#include <cstddef>

#include "platform/firmware_symbols.h"
#include "platform/flash_records.h"
#include "platform/tap_types.h"

/// One LNB's settings, unpacked.
struct SatLnbInfo {
  word lowMHz;
  word highMHz;
  word switchMHz;
  byte supply;
  byte tone22k;
  byte diseqc10Port;
  byte diseqc11Port;
  byte toneBurst;
  byte lnbType;
  byte loopThrough;
  byte motorPosition;
  byte reserved[2];
};
static_assert(sizeof(SatLnbInfo) == 16);
static_assert(offsetof(SatLnbInfo, highMHz) == 2);
static_assert(offsetof(SatLnbInfo, switchMHz) == 4);
static_assert(offsetof(SatLnbInfo, supply) == 6);
static_assert(offsetof(SatLnbInfo, tone22k) == 7);
static_assert(offsetof(SatLnbInfo, diseqc10Port) == 8);
static_assert(offsetof(SatLnbInfo, diseqc11Port) == 9);
static_assert(offsetof(SatLnbInfo, toneBurst) == 10);
static_assert(offsetof(SatLnbInfo, lnbType) == 11);
static_assert(offsetof(SatLnbInfo, loopThrough) == 12);
static_assert(offsetof(SatLnbInfo, motorPosition) == 13);
static_assert(offsetof(SatLnbInfo, reserved) == 14);

/// One satellite as the table functions return it (zeroed before filling).
struct SatInfo {
  word number;        ///< first word of the firmware entry
  word word2;         ///< second word (satellite receivers only)
  char name[16];      ///< at most 15 characters and NUL
  SatLnbInfo lnb1;    ///< satellite receivers only
  SatLnbInfo lnb2;    ///< satellite receivers only
  byte settings[22];  ///< satellite receivers only, as they are
  word position;      ///< stored in EventRecords as `satposition`
  byte tail[8];       ///< satellite receivers only, as they are
};
static_assert(sizeof(SatInfo) == 84);
static_assert(offsetof(SatInfo, word2) == 2);
static_assert(offsetof(SatInfo, name) == 4);
static_assert(offsetof(SatInfo, lnb1) == 20);
static_assert(offsetof(SatInfo, lnb2) == 36);
static_assert(offsetof(SatInfo, settings) == 52);
static_assert(offsetof(SatInfo, position) == 74);
static_assert(offsetof(SatInfo, tail) == 76);

/// "Not found" of the firmware's service-table functions.
constexpr word kSvcNotFound = 0xFFFF;

/// Satellites in the flash table: the entries before the terminating one on a
/// satellite receiver (at most 256), 1 on terrestrial and cable receivers, 0
/// for any other family or when the table is missing.
int FlashSatTablesGetTotal();

/// 1 and `info` filled for 0 <= `index` < FlashSatTablesGetTotal() (terrestrial
/// and cable receivers: the single entry); 0 otherwise or for a null `info`.
int FlashSatTablesGetInfo(int index, SatInfo* info);

/// Normalises the firmware entry at `entry` into `info` (zeroed first) by the
/// receiver family: satellite receivers copy every field (name at most 15
/// characters, LNB bit fields one by one); terrestrial receivers take the
/// number and the name behind it; cable receivers the number and "Cable".
/// 1 on success; 0 for another family or a null pointer.
int FlashSatTablesDecode(const void* entry, SatInfo* info);

/// 1 with the service's type (0 TV, 1 radio) and number in the non-null
/// outs when the service (satellite index by its low byte) is in the
/// receiver's service tables; 0 otherwise, the outs left alone.
int FlashServiceFindNum(word satelliteIndex, word networkId, word tsId, word serviceId,
                        dword* serviceType, dword* serviceNumber);

/// The firmware's transponder index of (satellite, network, stream), or
/// kSvcNotFound when it has none or `firmware` is missing (null).
word ApplSvc_GetTpIdx(word satelliteIndex, word networkId, word tsId,
                      FW_ApplSvc_GetTpIdx_t firmware = FW_ApplSvc_GetTpIdx());

/// The service number of `serviceId` on that transponder in the list of
/// `serviceType`, searching after `start` (0xFFFF: from the first); kSvcNotFound
/// when absent or when `firmware` is missing (null).
word ApplSvc_GetSvcIdx(word serviceType, word satelliteIndex, word transponder, word serviceId,
                       word flag, word start,
                       FW_ApplSvc_GetSvcIdx_t firmware = FW_ApplSvc_GetSvcIdx());

/// Sets the player's speed through the firmware's function; nothing when it is missing.
void Appl_SetPlaybackSpeed(byte mode, int speed, int flag,
                           FW_Appl_SetPlaybackSpeed_t firmware = FW_Appl_SetPlaybackSpeed());
