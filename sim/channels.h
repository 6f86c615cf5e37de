// The receiver's channels: satellites, the TV and radio service lists with
// their DVB identifiers, the current channel, and the firmware's view of them
// (TAP_Channel_*, the service-table functions, the flash satellite table
// `_satInfo` laid out for the receiver family).
#pragma once

#include <string>

#include "platform/tap_types.h"

namespace sim {

struct SimSatellite {
  std::string name;
  int position = 0;  ///< tenths of a degree east (west: 3600 - tenths)
};

struct SimChannel {
  std::string name;  ///< DVB text as broadcast; may begin with a character-table selector
  int lcn = 0;       ///< logical channel number
  int satIndex = 0;  ///< index into the satellite table
  word onid = 0;     ///< original network id
  word tsid = 0;     ///< transport stream id
  word sid = 0;      ///< service id
};

constexpr int kSvcTv = 0;
constexpr int kSvcRadio = 1;

/// No satellites, no channels, nothing tuned; `_satInfo` laid out afresh
/// (called whenever the arena is reset).
void channelsReset();

/// Appends a satellite; its index is the number of satellites before it.
int addSatellite(const SimSatellite& satellite);
/// Appends a service to the TV (kSvcTv) or radio list; returns its service
/// number (its position in the list), or -1 for another type.
int addChannel(int type, const SimChannel& channel);
/// The service `number` of list `type`, or null.
const SimChannel* channelAt(int type, int number);
/// Number of services in list `type`.
int channelCount(int type);
/// Makes a service the current one; false when it does not exist.
bool tuneChannel(int type, int number);

/// Lays out `_satInfo` for the receiver family in the settings: satellite
/// receivers (and families without flash tables) get one entry per satellite
/// and a terminating zero entry; terrestrial receivers one entry with the
/// first satellite's name ("Terrestrial" when none); cable receivers one
/// entry with the number only.
void buildFlashSatTable();

}  // namespace sim

// The firmware's service-table functions (C++ symbols, looked up by name).
/// Index of the transponder (satellite, network, stream) in the order the
/// channels brought them in; 0xFFFF when unknown.
unsigned short ApplSvc_GetTpIdx(unsigned char satIndex, unsigned short onid, unsigned short tsid);
/// Service number of `svcId` on that satellite and transponder in the list
/// `svcType` (0 TV, 1 radio), searching after `start` (0xFFFF: from the
/// first); the fifth value is not used by this firmware. 0xFFFF when absent.
unsigned short ApplSvc_GetSvcIdx(unsigned char svcType, unsigned char satIndex,
                                 unsigned short tpIdx, unsigned short svcId, unsigned short unused,
                                 unsigned short start);
