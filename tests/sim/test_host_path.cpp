// Where a receiver path lies on the PC: inside the disk folder (or a
// removable disk beside it), or nowhere.
#include <gtest/gtest.h>

#include <string>

#include "sim/disk.h"
#include "tests/testlib/receiver_fixture.h"

namespace {

using HostPathTest = ReceiverTest;

TEST_F(HostPathTest, MapsPathsOnTheDisksAndNothingElse) {
  const std::string disk = receiver().diskDir;
  const std::string removable = receiver().outDir + "/removable/sdb1";
  const struct {
    std::string path;
    std::string host;  // "" for no place
  } cases[] = {
      {"/mnt/hd", disk},
      {"/mnt/hd/DataFiles/Film.rec", disk + "/DataFiles/Film.rec"},
      {"/mnt/hd/DataFiles/../ProgramFiles", disk + "/DataFiles/../ProgramFiles"},
      {"/mnt/hd/..", ""},
      {"/mnt/hd/DataFiles/../../etc", ""},
      {"/mnt/sdb1/Film.rec", removable + "/Film.rec"},
      {"/etc/passwd", ""},
      {"/mnt/hdx", ""},
      // A NUL would end the path early as a C string: the folder, not the file.
      {std::string("/mnt/hd/DataFiles/\0Film.rec", 27), ""},
      {std::string("/mnt/hd\0/etc", 12), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(sim::hostPath(c.path), c.host) << c.path;
}

}  // namespace
