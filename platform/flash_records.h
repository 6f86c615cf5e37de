// The firmware's flash satellite table (`_satInfo`) as it lies in memory.
// Satellite receivers keep an array of 84-byte entries ended by an entry whose
// number is 0; terrestrial receivers a single entry of a number word directly
// followed by the name; cable receivers a single entry of a number word only.
// Every multi-byte field is little-endian; bit fields are packed into words by
// explicit masks, so the image is the same on every target.
#pragma once

#include <cstddef>

#include "platform/tap_types.h"

/// The receiver families by system type (FirmwareTMS.dat).
constexpr dword ST_TMSS = 5;  ///< satellite
constexpr dword ST_TMST = 6;  ///< terrestrial
constexpr dword ST_TMSC = 7;  ///< cable

/// One LNB's settings as the firmware packs them.
struct TYPE_SatLnb {
  dword bits;      ///< kLnb* fields below
  word lowMHz;     ///< local oscillator of the low band
  word highMHz;    ///< local oscillator of the high band
  word switchMHz;  ///< band switch frequency
  byte reserved[6];
};
static_assert(sizeof(TYPE_SatLnb) == 16);
static_assert(offsetof(TYPE_SatLnb, lowMHz) == 4);
static_assert(offsetof(TYPE_SatLnb, highMHz) == 6);
static_assert(offsetof(TYPE_SatLnb, switchMHz) == 8);
static_assert(offsetof(TYPE_SatLnb, reserved) == 10);

/// A bit field of TYPE_SatLnb::bits: (bits >> shift) & mask.
struct LnbBitField {
  int shift;
  dword mask;
};
constexpr LnbBitField kLnbSupply{0, 0x3};           ///< 0 off, 1 13/18 V, 2 14/19 V
constexpr LnbBitField kLnbTone22k{2, 0x3};          ///< 0 automatic, 1 off, 2 on
constexpr LnbBitField kLnbDiseqc10Port{4, 0x7};     ///< 0 none, 1-4
constexpr LnbBitField kLnbDiseqc11Port{7, 0x1F};    ///< 0 none, 1-16
constexpr LnbBitField kLnbToneBurst{12, 0x3};       ///< 0 none, 1 A, 2 B
constexpr LnbBitField kLnbType{14, 0x3};            ///< 0 universal, 1 single, 2 wideband
constexpr LnbBitField kLnbLoopThrough{16, 0x1};     ///< 1: signal looped to the second tuner
constexpr LnbBitField kLnbMotorPosition{24, 0xFF};  ///< 0 none, else a stored motor position

/// One satellite of a satellite receiver's table.
struct TYPE_SatEntry {
  word number;    ///< 1, 2, ...; 0 ends the table
  word word2;     ///< further value of the firmware's
  char name[16];  ///< not always NUL-terminated
  TYPE_SatLnb lnb1;
  TYPE_SatLnb lnb2;
  byte settings[22];  ///< further settings, kept as they are
  word position;      ///< orbital position in tenths of a degree east (west: 3600 - tenths)
  byte tail[8];
};
static_assert(sizeof(TYPE_SatEntry) == 84);
static_assert(offsetof(TYPE_SatEntry, word2) == 2);
static_assert(offsetof(TYPE_SatEntry, name) == 4);
static_assert(offsetof(TYPE_SatEntry, lnb1) == 20);
static_assert(offsetof(TYPE_SatEntry, lnb2) == 36);
static_assert(offsetof(TYPE_SatEntry, settings) == 52);
static_assert(offsetof(TYPE_SatEntry, position) == 74);
static_assert(offsetof(TYPE_SatEntry, tail) == 76);

/// The single entry of a terrestrial receiver: number word, then the name.
constexpr int kTerrestrialNameAt = 2;
constexpr int kTerrestrialNameSize = 16;
