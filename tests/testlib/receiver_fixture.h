// A fresh simulated receiver for tests that drive the plug-in linked into the
// test program: an emptied disk under build/test-out/<test name>, the plug-in's
// state reset, its system library pointed at the disk.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/tap_types.h"
#include "sim/receiver.h"
#include "spine/plugin_reset.h"

class ReceiverTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// Writes FirmwareTMS.dat (as the settings ask) and calls TAP_Main.
  bool startPlugin();
  /// Delivers one event to the plug-in (after it has started).
  dword event(dword code, dword p1, dword p2 = 0);
  /// Lets `ticks` pass with idle events.
  void advance(dword ticks);
  /// Contents of a file on the receiver's disk ("" when missing).
  std::string diskFile(const std::string& receiverPath);
  /// The plug-in's log so far.
  std::string log() { return diskFile("/mnt/hd/ProgramFiles/Settings/Evlogue/Logs/Evlogue.log"); }
  /// Whether the firmware was asked for `call` (see sim::noteCall).
  bool called(const std::string& call);

  sim::Receiver& receiver() { return sim::receiver(); }
};
