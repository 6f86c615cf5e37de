// A receiver with recordings and their EVLG files built directly on the
// simulated disk, for tests of the playback loader.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "capture/event_record.h"
#include "platform/tap_api.h"
#include "sim/disk.h"
#include "sim/inf_file.h"
#include "sim/player.h"
#include "sim/recorder.h"
#include "support/plugin_files.h"
#include "support/time.h"
#include "tests/testlib/receiver_fixture.h"

namespace loadertest {

constexpr char kDataFiles[] = "/mnt/hd/DataFiles/";
constexpr dword kBlockBytes = 9028;  // the default model records ".rec" files

/// A record of a programme from `start` to `end`, seen at `blocks` blocks and
/// `seconds` recorded seconds.
inline EventRecord record(dword start, dword end, dword blocks = 0, dword seconds = 0,
                          word eventid = 0, const char* name = "") {
  EventRecord r;
  evlgInitRecord(&r);
  r.starttime = start;
  r.endtime = end;
  r.blocks = blocks;
  r.recordedsec = seconds;
  r.eventid = eventid;
  std::snprintf(r.name, sizeof r.name, "%s", name);
  return r;
}

inline std::string evlgPath(std::uint64_t inode) {
  char path[kPluginFilePathSize];
  pluginFilePath(path, sizeof path, inode, ".EVLG");
  return path;
}

inline std::string bytesOf(const std::vector<EventRecord>& records) {
  return std::string(reinterpret_cast<const char*>(records.data()),
                     records.size() * sizeof(EventRecord));
}

class LoaderTest : public ReceiverTest {
 protected:
  void SetUp() override {
    ReceiverTest::SetUp();
    mjd_ = static_cast<word>(sim::mjdFromDate(2026, 12, 12));
    sim::setLocalTime(static_cast<std::int64_t>(mjd_) * 86400 + 22 * 3600);
    ASSERT_TRUE(startPlugin());
  }

  /// The dword time `minutes` after 2026-12-12 20:00 (before it when negative).
  dword t(int minutes) const { return AddTime(makeDwordTime(mjd_, 20, 0), minutes); }

  /// A finished recording NAME.rec of `blocks` blocks whose `.inf` says it
  /// started at `start` and lasted `minutes`; returns the `.inf`'s inode.
  std::uint64_t makeRecording(const std::string& name, dword start, int minutes, dword blocks,
                              const std::string& channel = "Das Erste", dword position = 0) {
    const std::string media = kDataFiles + name + ".rec";
    EXPECT_TRUE(sim::writeDiskFile(media, ""));
    EXPECT_EQ(::truncate(sim::hostPath(media).c_str(), static_cast<off_t>(blocks) * kBlockBytes),
              0);
    sim::InfHeader header;
    header.startTime = start;
    header.recordedSeconds = static_cast<dword>(minutes) * 60;
    header.channelName = channel;
    header.playbackBlock = position;
    EXPECT_TRUE(sim::writeDiskFile(media + ".inf", sim::infHeaderImage(header)));
    return sim::inodeOf(sim::hostPath(media + ".inf"));
  }

  void writeEvlg(std::uint64_t inode, const std::vector<EventRecord>& records) {
    ASSERT_TRUE(sim::writeDiskFile(evlgPath(inode), bytesOf(records)));
  }

  std::vector<EventRecord> readEvlg(std::uint64_t inode) {
    const std::string bytes = diskFile(evlgPath(inode));
    std::vector<EventRecord> records(bytes.size() / sizeof(EventRecord));
    std::memcpy(records.data(), bytes.data(), records.size() * sizeof(EventRecord));
    return records;
  }

  /// Plays NAME.rec, paused at `block`.
  void playPaused(const std::string& name, dword block) {
    std::string error;
    ASSERT_TRUE(sim::playerStart(kDataFiles + name + ".rec", &error)) << error;
    ASSERT_TRUE(sim::playerJump(block, &error)) << error;
    ASSERT_TRUE(sim::playerPause(&error)) << error;
  }

  word mjd_ = 0;
};

}  // namespace loadertest
