/*
 * Reads the firmware's satellite table in flash into SatInfo and looks up services through
 * firmware service-table functions. GetSystemType picks the layout: satellite receivers (ST_TMSS)
 * hold an array of TYPE_SatEntry ended by an entry numbered 0, while terrestrial and cable
 * receivers have a single entry. FlashSatTablesGetInfo bounds the index by FlashSatTablesGetTotal
 * and hands the entry to FlashSatTablesDecode. The ApplSvc wrappers and Appl_SetPlaybackSpeed call
 * firmware function pointers, returning kSvcNotFound or doing nothing when a pointer is null.
 */
#include "support/flash_tables.h"

#include <cstring>

#include "support/firmware_dat.h"
#include "support/text_copy.h"

namespace {

// A satellite index travels as one byte, so no table holds more satellites;
// the bound also stops the count on a table that lost its terminator.
constexpr int kMaxSatellites = 256;

const byte* satTable() {
  return static_cast<const byte*>(FW_satInfo());
}

word entryNumber(const byte* entry) {
  word number;
  std::memcpy(&number, entry, sizeof number);  // the firmware's entry may be unaligned
  return number;
}

// Shifts the packed word right, then masks it. Example: bits 0x68 with shift 3 and mask 0x07 give
// 0x0D & 7 = 5.
byte lnbField(dword bits, LnbBitField field) {
  return static_cast<byte>((bits >> field.shift) & field.mask);
}

void decodeLnb(const TYPE_SatLnb& from, SatLnbInfo* to) {
  to->lowMHz = from.lowMHz;
  to->highMHz = from.highMHz;
  to->switchMHz = from.switchMHz;
  to->supply = lnbField(from.bits, kLnbSupply);
  to->tone22k = lnbField(from.bits, kLnbTone22k);
  to->diseqc10Port = lnbField(from.bits, kLnbDiseqc10Port);
  to->diseqc11Port = lnbField(from.bits, kLnbDiseqc11Port);
  to->toneBurst = lnbField(from.bits, kLnbToneBurst);
  to->lnbType = lnbField(from.bits, kLnbType);
  to->loopThrough = lnbField(from.bits, kLnbLoopThrough);
  to->motorPosition = lnbField(from.bits, kLnbMotorPosition);
}

}  // namespace

int FlashSatTablesGetTotal() {
  const dword family = GetSystemType();
  if (family != ST_TMSS && family != ST_TMST && family != ST_TMSC) return 0;
  const byte* table = satTable();
  if (table == nullptr) return 0;
  // Terrestrial and cable tables have a single entry and no terminator to count.
  if (family != ST_TMSS) return 1;
  int total = 0;
  while (total < kMaxSatellites && entryNumber(table + total * sizeof(TYPE_SatEntry)) != 0) total++;
  return total;
}

int FlashSatTablesGetInfo(int index, SatInfo* info) {
  // An unsupported family gives a total of 0, so every index fails here.
  if (info == nullptr || index < 0 || index >= FlashSatTablesGetTotal()) return 0;
  const byte* entry = satTable();
  // Only satellite receivers step into the array; the other families always use the first entry.
  if (GetSystemType() == ST_TMSS) entry += index * sizeof(TYPE_SatEntry);
  return FlashSatTablesDecode(entry, info);
}

int FlashSatTablesDecode(const void* entry, SatInfo* info) {
  if (entry == nullptr || info == nullptr) return 0;
  const dword family = GetSystemType();
  if (family != ST_TMSS && family != ST_TMST && family != ST_TMSC) return 0;
  // Zeroed so that fields a family does not fill read as 0.
  std::memset(info, 0, sizeof *info);
  const auto* bytes = static_cast<const byte*>(entry);
  info->number = entryNumber(bytes);
  if (family == ST_TMSC) {
    copyPrefix(info->name, sizeof info->name, "Cable", sizeof "Cable");
  } else if (family == ST_TMST) {
    copyPrefix(info->name, sizeof info->name,
               reinterpret_cast<const char*>(bytes + kTerrestrialNameAt), kTerrestrialNameSize);
  } else {
    TYPE_SatEntry sat;
    // The whole entry is copied to a local so that no field is read unaligned from the firmware's
    // memory.
    std::memcpy(&sat, bytes, sizeof sat);
    info->word2 = sat.word2;
    copyPrefix(info->name, sizeof info->name, sat.name, sizeof sat.name);
    decodeLnb(sat.lnb1, &info->lnb1);
    decodeLnb(sat.lnb2, &info->lnb2);
    std::memcpy(info->settings, sat.settings, sizeof info->settings);
    info->position = sat.position;
    std::memcpy(info->tail, sat.tail, sizeof info->tail);
  }
  return 1;
}

int FlashServiceFindNum(word satelliteIndex, word networkId, word tsId, word serviceId,
                        dword* serviceType, dword* serviceNumber) {
  // Only the low byte selects the satellite. Example: 0x0103 gives 3.
  const word satellite = satelliteIndex & 0xFF;
  const word transponder = ApplSvc_GetTpIdx(satellite, networkId, tsId);
  if (transponder == kSvcNotFound) return 0;
  dword type = 0;
  // The TV list (type 0) is searched before the radio list (type 1). The outs are written only
  // once one of the two matches.
  word number = ApplSvc_GetSvcIdx(0, satellite, transponder, serviceId, 0, 0xFFFF);
  if (number == kSvcNotFound) {
    type = 1;
    number = ApplSvc_GetSvcIdx(1, satellite, transponder, serviceId, 0, 0xFFFF);
    if (number == kSvcNotFound) return 0;
  }
  if (serviceType != nullptr) *serviceType = type;
  if (serviceNumber != nullptr) *serviceNumber = number;
  return 1;
}

word ApplSvc_GetTpIdx(word satelliteIndex, word networkId, word tsId,
                      FW_ApplSvc_GetTpIdx_t firmware) {
  if (firmware == nullptr) return kSvcNotFound;
  // The firmware takes the satellite index as a single byte.
  return firmware(static_cast<unsigned char>(satelliteIndex), networkId, tsId);
}

word ApplSvc_GetSvcIdx(word serviceType, word satelliteIndex, word transponder, word serviceId,
                       word flag, word start, FW_ApplSvc_GetSvcIdx_t firmware) {
  if (firmware == nullptr) return kSvcNotFound;
  return firmware(static_cast<unsigned char>(serviceType),
                  static_cast<unsigned char>(satelliteIndex), transponder, serviceId, flag, start);
}

void Appl_SetPlaybackSpeed(byte mode, int speed, int flag, FW_Appl_SetPlaybackSpeed_t firmware) {
  // The int flag is passed to the firmware as a bool, true for any nonzero value.
  if (firmware != nullptr) firmware(mode, speed, flag != 0);
}
