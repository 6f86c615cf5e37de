/*
 * Gives each test a fresh simulated receiver and drives the linked plug-in through it. SetUp
 * prepares a per-test disk, resets plug-in state and attaches the plug-in's entry points. The
 * helpers then start it, deliver events, advance time, and read the disk and the recorded firmware
 * calls.
 */
#include "tests/testlib/receiver_fixture.h"

#include "platform/syslib.h"
#include "platform/tap_api.h"
#include "sim/disk.h"
#include "sim/plugin.h"
#include "sim/setup.h"
#include "spine/plugin_reset.h"
#include "spine/tap_entry.h"

void ReceiverTest::SetUp() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  // Parameterized test names hold '/', which would otherwise make nested folders.
  for (char& c : name)
    if (c == '/') c = '_';
  sim::receiver().settings = sim::ReceiverSettings{};
  std::string error;
  // A failed ASSERT returns from SetUp, so the plug-in is then neither reset nor attached.
  ASSERT_TRUE(sim::prepareReceiver(std::string(EVLOGUE_TEST_OUT) + "/" + name, &error)) << error;
  resetPlugin();
  sim::attachLinkedPlugin(reinterpret_cast<void*>(&TAP_Main),
                          reinterpret_cast<void*>(&TAP_EventHandler), &evlSysLib);
}

void ReceiverTest::TearDown() {
  sim::unloadPlugin();
}

bool ReceiverTest::startPlugin() {
  sim::writeFirmwareDat();
  return sim::startPlugin();
}

dword ReceiverTest::event(dword code, dword p1, dword p2) {
  return sim::deliverEvent(code, p1, p2);
}

void ReceiverTest::advance(dword ticks) {
  const std::uint64_t end = receiver().tick + ticks;
  while (receiver().tick < end) {
    // Time moves in steps of 10 with one idle event each, so advance(25) sends three events and
    // moves the tick by 30, while advance(0) sends none.
    receiver().tick += 10;
    event(EVT_IDLE, 0, 0);
  }
}

std::string ReceiverTest::diskFile(const std::string& receiverPath) {
  std::string content;
  sim::readDiskFile(receiverPath, &content);
  return content;
}

bool ReceiverTest::called(const std::string& call) {
  for (const auto& c : receiver().firmwareCalls)
    if (c.find(call) != std::string::npos) return true;
  return false;
}
