// The simulated receiver's state: its settings, clock, disk, plug-in and the
// record of what the firmware was asked to do.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/tap_types.h"

namespace sim {

enum class FirmwareDatKind { Valid, Missing, Invalid };

struct ReceiverSettings {
  word modelId = 0x5A21;  ///< low 16 bits of TAP_GetSystemId
  dword systemType = 5;   ///< system type in FirmwareTMS.dat: 5 satellite, 6 terrestrial, 7 cable
  dword remoteType = 1;   ///< remote-control type in FirmwareTMS.dat
  dword recSlots = 4;     ///< recorder slots in FirmwareTMS.dat
  byte recExtension = 0;  ///< 0 ".rec", 1 ".mpg"
  FirmwareDatKind firmwareDat = FirmwareDatKind::Valid;
  int chdirSuccess = 1;      ///< what TAP_Hdd_ChangeDir answers when it succeeds
  dword findNextAnswer = 1;  ///< what TAP_Hdd_FindNext answers when it gives an entry
  dword state = 1;           ///< TAP_GetState: state
  dword subState = 0;        ///< TAP_GetState: sub-state
  byte infoBoxTimer = 255;   ///< below 255: the firmware's info box is shown
  int idleInterval = 10;     ///< ticks between idle events while time passes
  int osdLanguage = 0;       ///< system variable 1
};

/// A generated or scenario event waiting for delivery.
struct PendingEvent {
  dword event;
  dword param1;
  dword param2;
};

struct Receiver {
  ReceiverSettings settings;
  std::string outDir;   ///< the run's output folder
  std::string diskDir;  ///< the folder behind "/mnt/hd"
  std::string consolePath;

  // Clock: ticks since switch-on (1/100 s) and the local time at tick 0.
  std::uint64_t tick = 0;
  std::int64_t localSecondsAtTick0 = 0;  ///< seconds since MJD 0, 00:00

  // The loaded plug-in.
  void* handle = nullptr;
  void* tapMain = nullptr;
  void* eventHandler = nullptr;
  bool resident = false;
  bool exited = false;
  bool inPlugin = false;  ///< a plug-in call is running (events are queued)

  /// Plug-in files as the plug-in table names them ("/mnt/hd/ProgramFiles/Evlogue.tap")
  /// -> the files they are read from; they are not on the simulated disk.
  std::map<std::string, std::string> pluginFiles;

  std::deque<PendingEvent> generated;      ///< TAP_GenerateEvent, delivered after the current one
  std::vector<std::string> firmwareCalls;  ///< notable firmware calls, for expectations
};

Receiver& receiver();

/// Local time now in seconds since MJD 0.
std::int64_t localSecondsNow();
/// Sets the local date and time (the tick count stays).
void setLocalTime(std::int64_t secondsSinceMjd0);
/// Whether a civil date exists and lies within the receiver's 16-bit day
/// numbers (MJD 0 to 65535: 1858-11-17 to 2038-04-22); check before mjdFromDate.
bool isReceiverDate(long long year, long long month, long long day);
/// MJD of a civil date, and back.
int mjdFromDate(int year, int month, int day);
void dateFromMjd(int mjd, int* year, int* month, int* day, int* weekDay);

/// Records a notable firmware call ("TAP_EnterNormal", ...).
void noteCall(const std::string& call);

}  // namespace sim
