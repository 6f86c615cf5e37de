// A simulated receiver for the capture tests: a satellite, two TV channels,
// EPG events placed relative to the clock, recordings, and the plug-in's
// files read back as EventRecords.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "capture/event_record.h"
#include "platform/syslib.h"
#include "sim/channels.h"
#include "sim/disk.h"
#include "sim/epg.h"
#include "sim/flash_time.h"
#include "sim/receiver.h"
#include "sim/recorder.h"
#include "support/plugin_files.h"
#include "tests/testlib/receiver_fixture.h"

class CaptureTest : public ReceiverTest {
 protected:
  // The clock starts at 2026-12-12 20:00:00, tick 0.
  static constexpr int kYear = 2026, kMonth = 12, kDay = 12, kHour = 20;
  static constexpr word kOnid = 1, kTsid = 1101, kSid = 28106, kSid2 = 28107;

  void SetUp() override {
    ReceiverTest::SetUp();
    receiver().settings.systemType = 5;  // a satellite receiver with its flash tables
    sim::setLocalTime(startMinutes() * 60);
    sim::addSatellite(sim::SimSatellite{"Astra", 192});
    sim::addChannel(sim::kSvcTv, sim::SimChannel{"Eins", 1, 0, kOnid, kTsid, kSid});
    sim::addChannel(sim::kSvcTv, sim::SimChannel{"Zwei", 2, 0, kOnid, kTsid, kSid2});
  }

  static long long startMinutes() {
    return static_cast<long long>(sim::mjdFromDate(kYear, kMonth, kDay)) * 1440 + kHour * 60;
  }
  // The dword time `minutes` after 20:00 on the test day (local).
  static dword localTime(long long minutes) {
    const long long m = startMinutes() + minutes;
    return static_cast<dword>((m / 1440) << 16 | (m % 1440 / 60) << 8 | m % 60);
  }

  // An event of service `sid` from `start` to `start + duration` minutes after 20:00.
  static sim::EpgEvent event(int start, int duration, const std::string& name, word sid = kSid) {
    sim::EpgEvent ev;
    ev.networkId = kOnid;
    ev.tsId = kTsid;
    ev.serviceId = sid;
    const long long utc = startMinutes() + start - sim::flashUtcOffset();
    ev.startUtc = static_cast<dword>((utc / 1440) << 16 | (utc % 1440 / 60) << 8 | utc % 60);
    ev.durationMinutes = duration;
    ev.name = name;
    ev.description = name + " (description)";
    return ev;
  }
  void addEvent(const sim::EpgEvent& ev) {
    std::string error;
    ASSERT_NE(sim::epgAddEvent(ev, &error), nullptr) << error;
  }

  // Starts a recording of TV service `svcNum` in `slot`; its media file name.
  std::string record(int slot, int svcNum, const std::string& name, int minutes = 120) {
    sim::RecordingRequest request;
    request.slot = slot;
    request.svcNum = svcNum;
    request.name = name;
    request.durationMinutes = minutes;
    std::string fileName, error;
    EXPECT_TRUE(sim::startRecording(request, &fileName, &error)) << error;
    return fileName;
  }
  void stop(int slot) {
    std::string error;
    EXPECT_TRUE(sim::stopRecording(slot, &error)) << error;
  }

  // Lets time pass until `minutes` after 20:00 (and a little more, so that a
  // scan due on the minute has run).
  void advanceTo(double minutes) {
    const auto target = static_cast<std::uint64_t>(minutes * 6000) + 20;
    if (target > receiver().tick) advance(static_cast<dword>(target - receiver().tick));
  }

  // The inode of a recording's ".inf" (media file name relative to DataFiles); 0 when missing.
  static int infInode(const std::string& mediaName) {
    EvlStat st{};
    const std::string path = "/mnt/hd/DataFiles/" + mediaName + ".inf";
    return sys().stat(path.c_str(), &st) == 0 ? static_cast<int>(st.inode) : 0;
  }
  // The plug-in's file of `inode` with `extension` (".EVLG", ".INF", ".ARCH").
  static std::string pluginFile(int inode, const char* extension) {
    char path[kPluginFilePathSize];
    pluginFilePath(path, sizeof path, static_cast<std::uint32_t>(inode), extension);
    return path;
  }
  static bool exists(const std::string& path) {
    EvlStat st{};
    return sys().stat(path.c_str(), &st) == 0;
  }
  static std::uint32_t linkCount(const std::string& path) {
    EvlStat st{};
    return sys().stat(path.c_str(), &st) == 0 ? st.nlink : 0;
  }

  // The records of an EVLG file; fails the test when its size is not whole records.
  std::vector<EventRecord> records(int inode) {
    const std::string file = diskFile(pluginFile(inode, ".EVLG"));
    EXPECT_EQ(file.size() % sizeof(EventRecord), 0u);
    std::vector<EventRecord> out(file.size() / sizeof(EventRecord));
    if (!out.empty()) std::memcpy(out.data(), file.data(), out.size() * sizeof(EventRecord));
    return out;
  }
  std::vector<EventRecord> recordsOf(const std::string& mediaName) {
    return records(infInode(mediaName));
  }

  // Occurrences of `text` in the plug-in's log.
  int logCount(const std::string& text) {
    const std::string content = log();
    int n = 0;
    for (std::size_t at = content.find(text); at != std::string::npos;
         at = content.find(text, at + 1))
      n++;
    return n;
  }

  void putSettings(const std::string& ini) {
    ASSERT_TRUE(sim::writeDiskFile("/mnt/hd/ProgramFiles/Settings/Evlogue/Evlogue.ini", ini));
  }
};
