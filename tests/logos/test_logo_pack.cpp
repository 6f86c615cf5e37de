// Logo packs and external updates: moved in from removable disks (renamed,
// or copied and deleted across file systems) and unpacked by our own tar
// reader, which keeps every member inside the logo folder.
#include <errno.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "logos/logo_manager.h"
#include "logos/logo_pack.h"
#include "platform/syslib.h"
#include "sim/disk.h"
#include "sim/logo_pictures.h"
#include "tests/testlib/receiver_fixture.h"

namespace {

constexpr char kLogos[] = "/mnt/hd/ProgramFiles/Settings/Logos/";

struct Member {
  std::string name;
  char type;
  std::string data;
};

// A ustar archive of `members` with its two end blocks.
std::string makeTar(const std::vector<Member>& members) {
  // Header fields follow the ustar layout: name at 0, mode, uid and gid at 100, 108 and 116, size
  // at 124, mtime at 136, checksum at 148, type at 156 and magic at 257. Each snprintf width
  // leaves room for the terminator.
  std::string tar;
  for (const Member& m : members) {
    char header[512] = {};
    std::snprintf(header, 100, "%s", m.name.c_str());
    std::snprintf(header + 100, 8, "%07o", 0644);
    std::snprintf(header + 108, 8, "%07o", 0);
    std::snprintf(header + 116, 8, "%07o", 0);
    std::snprintf(header + 124, 12, "%011o", static_cast<unsigned>(m.data.size()));
    std::snprintf(header + 136, 12, "%011o", 0);
    header[156] = m.type;
    std::memcpy(header + 257,
                "ustar\0"
                "00",
                8);
    // The checksum is the sum of all 512 header bytes with its own field counted as spaces. It is
    // written as six octal digits and a NUL, leaving the eighth byte a space.
    std::memset(header + 148, ' ', 8);
    unsigned sum = 0;
    for (unsigned char c : header) sum += c;
    std::snprintf(header + 148, 8, "%06o", sum);
    tar.append(header, 512);
    tar += m.data;
    // Data is padded to a whole 512-byte block, for example 3 bytes of data get 509 zeros.
    tar.append((512 - m.data.size() % 512) % 512, '\0');
  }
  // Two all-zero blocks mark the end of the archive.
  tar.append(1024, '\0');
  return tar;
}

std::string logoFile(std::uint32_t color) {
  return sim::logoFileImage(8, 6, sim::logoPicture(8, 6, color, ""));
}

TEST(LogoPackPaths, MembersStayInsideTheFolder) {
  // "." segments and repeated slashes are dropped. A ".." segment anywhere, an absolute name, or a
  // name that reduces to nothing is refused. Names that only contain dots, such as "..a", are
  // kept.
  const struct {
    const char* name;
    const char* place;  // null: refused
  } cases[] = {
      {"trans-black/169/daserste.qtl", "trans-black/169/daserste.qtl"},
      {"./3pg//43/./zdf.qtl", "3pg/43/zdf.qtl"},
      {"../../x", nullptr},
      {"a/../../x", nullptr},
      {"a/..", nullptr},
      {"/etc/passwd", nullptr},
      {"", nullptr},
      {"./", nullptr},
      {"..a/b..", "..a/b.."},
  };
  for (const auto& c : cases) {
    // The place buffer is pre-filled so that an unchanged value would show on a refused case.
    char place[64] = "unchanged";
    const int ok = logoPackMemberPath(c.name, place, sizeof place);
    EXPECT_EQ(ok, c.place != nullptr ? 1 : 0) << c.name;
    if (c.place != nullptr) {
      EXPECT_STREQ(place, c.place) << c.name;
    }
  }
  char small[8];
  // An 8-byte buffer holds 7 characters and the terminator, so "abcdefgh" does not fit while
  // "abcdefg" does.
  EXPECT_EQ(logoPackMemberPath("abcdefgh", small, sizeof small), 0);
  EXPECT_EQ(logoPackMemberPath("abcdefg", small, sizeof small), 1);
}

// The checksum field of a header block made anew after a change.
void reseal(std::string& block) {
  // Computed the same way as in makeTar, so an edited block passes the checksum again and only the
  // intended field is wrong.
  std::memset(&block[148], ' ', 8);
  unsigned sum = 0;
  for (unsigned char c : block) sum += c;
  std::snprintf(&block[148], 8, "%06o", sum);
}

TEST(LogoPackHeaders, EachBlockIsReadAsEndDamagedOrMember) {
  const std::string good = makeTar({{"169/daserste.qtl", '0', "abc"}}).substr(0, 512);
  std::string prefixed = good;
  // With the ustar magic present, the prefix at 345 is joined to the name with "/".
  std::memcpy(&prefixed[345], "trans-black", 11);
  reseal(prefixed);
  std::string badSum = good;
  // Changed without resealing, so only the checksum fails.
  badSum[0] = 'X';
  std::string badSize = good;
  // '9' and 'x' are not octal digits. The block is resealed so the size field is the only damage.
  std::memcpy(&badSize[124], "0000000009x", 11);
  reseal(badSize);
  std::string plain = good;  // no "ustar": the prefix field is not read
  std::memcpy(&plain[257], "other", 5);
  std::memcpy(&plain[345], "ignored", 7);
  reseal(plain);
  const struct {
    const char* what;
    std::string block;
    int kind;
    const char* name;
  } cases[] = {
      {"all zero", std::string(512, '\0'), kLogoPackEnd, nullptr},
      {"member", good, kLogoPackMember, "169/daserste.qtl"},
      {"ustar prefix", prefixed, kLogoPackMember, "trans-black/169/daserste.qtl"},
      {"no ustar", plain, kLogoPackMember, "169/daserste.qtl"},
      {"wrong checksum", badSum, kLogoPackDamaged, nullptr},
      {"size not octal", badSize, kLogoPackDamaged, nullptr},
  };
  for (const auto& c : cases) {
    LogoPackHeader header{};
    EXPECT_EQ(logoPackReadHeader(reinterpret_cast<const byte*>(c.block.data()), &header), c.kind)
        << c.what;
    if (c.kind == kLogoPackMember) {
      EXPECT_STREQ(header.name, c.name) << c.what;
      // The size 3 comes from the "abc" data of the member.
      EXPECT_EQ(header.size, 3u) << c.what;
      EXPECT_EQ(header.type, '0') << c.what;
    }
  }
}

// Counts renames and can make them fail as across file systems.
EvlSysLib original;
bool crossDevice = false;
// Renames from any path starting "/mnt/sd" (sdb, sdb1 and sdc alike) fail with EXDEV while
// crossDevice is set. That forces the copy-then-delete path; all other renames go through.
int renameAcross(const char* from, const char* to) {
  if (crossDevice && std::strncmp(from, "/mnt/sd", 7) == 0) {
    errno = EXDEV;
    return -1;
  }
  return original.rename(from, to);
}

class LogoPackTest : public ReceiverTest {
 protected:
  void SetUp() override {
    ReceiverTest::SetUp();
    ASSERT_TRUE(startPlugin());
    original = evlSysLib;
    evlSysLib.rename = renameAcross;
    crossDevice = false;
  }
  void TearDown() override {
    evlSysLib = original;
    LogoManager_Cleanup();
    ReceiverTest::TearDown();
  }
  bool exists(const std::string& path) {
    std::string content;
    return sim::readDiskFile(path, &content);
  }
  std::string qzlib() { return diskFile("/mnt/hd/ProgramFiles/Settings/QZLib.log"); }
};

TEST_F(LogoPackTest, PackOnARemovableDiskIsMovedAndUnpacked) {
  // The same pack is moved once by rename from /mnt/sdb and once by copy and delete from
  // /mnt/sdb1.
  for (bool across : {false, true}) {
    SCOPED_TRACE(across ? "across file systems" : "renamed");
    crossDevice = across;
    const std::string blue = logoFile(0xFF1450A0);
    const std::string source = across ? "/mnt/sdb1/LogoPack.tar" : "/mnt/sdb/LogoPack.tar";
    // Directory entries (type '5') come before the files, and the "./" member checks that names
    // are normalised on extraction.
    ASSERT_TRUE(
        sim::writeDiskFile(source, makeTar({{"trans-black/", '5', ""},
                                            {"trans-black/169/", '5', ""},
                                            {"trans-black/169/daserste.qtl", '0', blue},
                                            {"./3pg/169/zdf.qtl", '0', logoFile(0xFFE07000)}})));
    LogoManager_Initialize(nullptr);
    // Neither the source, the moved pack, nor a ".part" leftover may remain after a complete
    // unpack.
    EXPECT_FALSE(exists(source));
    EXPECT_FALSE(exists(std::string(kLogos) + "LogoPack.tar"));
    EXPECT_FALSE(exists(std::string(kLogos) + "LogoPack.tar.part"));
    EXPECT_EQ(diskFile(std::string(kLogos) + "trans-black/169/daserste.qtl"), blue);
    EXPECT_NE(LogoManager_GetLogoByLogoName("daserste", 4, 0, 1), nullptr);
    EXPECT_NE(LogoManager_GetLogoByLogoName("zdf", 0, 0, 1), nullptr);
    LogoManager_Cleanup();
  }
}

TEST_F(LogoPackTest, MembersOutsideTheFolderAreRefused) {
  const std::string pack = std::string(kLogos) + "LogoPack.tar";
  // "../../x" from the logo folder would land in /mnt/hd/ProgramFiles. The symlink (type '2') is
  // refused as well, while the valid member is still extracted.
  ASSERT_TRUE(sim::writeDiskFile(pack, makeTar({{"../../x", '0', "escaped"},
                                                {"/abs", '0', "escaped"},
                                                {"link.qtl", '2', ""},
                                                {"trans-black/169/ok.qtl", '0', logoFile(1)}})));
  LogoManager_Initialize(nullptr);
  EXPECT_FALSE(exists("/mnt/hd/ProgramFiles/x"));
  EXPECT_FALSE(exists("/mnt/hd/abs"));
  EXPECT_FALSE(exists(std::string(kLogos) + "link.qtl"));
  EXPECT_TRUE(exists(std::string(kLogos) + "trans-black/169/ok.qtl"));
  // The pack is removed even though members were refused, so refusals do not count as incomplete
  // unpacking.
  EXPECT_FALSE(exists(pack));
  const std::string log = qzlib();
  EXPECT_NE(log.find("member '../../x' of '/mnt/hd/ProgramFiles/Settings/Logos/LogoPack.tar' "
                     "refused: its place is outside the logo folder."),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("member 'link.qtl'"), std::string::npos);
}

TEST_F(LogoPackTest, DamagedPacksAreKept) {
  const std::string good = makeTar({{"trans-black/169/a.qtl", '0', std::string(3000, 'a')}});
  std::string badSum = good;
  badSum[0] = 'b';
  std::string badSize = good;
  // The size is overwritten without resealing, so the checksum no longer matches either.
  std::memcpy(&badSize[124], "9999", 4);
  // Cases: cut inside the 3000-byte data, a bad checksum, a bad size, and cut inside the header.
  const std::string cases[] = {good.substr(0, 1500), badSum, badSize, good.substr(0, 100)};
  const std::string pack = std::string(kLogos) + "LogoPack.tar";
  for (const std::string& bytes : cases) {
    ASSERT_TRUE(sim::writeDiskFile(pack, bytes));
    LogoManager_Initialize(nullptr);
    // A damaged pack stays byte-for-byte as it was, and no partly written member is left behind.
    EXPECT_EQ(diskFile(pack), bytes);
    EXPECT_FALSE(exists(std::string(kLogos) + "trans-black/169/a.qtl.part"));
    EXPECT_NE(qzlib().find("LogoPack.tar not unpacked completely, kept."), std::string::npos);
    LogoManager_Cleanup();
  }
}

TEST_F(LogoPackTest, FailedCopyKeepsTheSource) {
  // With rename refused, logoMoveFile must copy. A copy into a missing folder fails and returns 0
  // without deleting the source.
  crossDevice = true;
  ASSERT_TRUE(sim::writeDiskFile("/mnt/sdc/lil.add", "0x0000000000000001=x\r\n"));
  EXPECT_EQ(logoMoveFile("/mnt/sdc/lil.add", "/mnt/hd/no/such/folder/lil.add"), 0);
  EXPECT_EQ(diskFile("/mnt/sdc/lil.add"), "0x0000000000000001=x\r\n");
  // A successful copy returns 1 and deletes the source.
  EXPECT_EQ(logoMoveFile("/mnt/sdc/lil.add", "/mnt/hd/lil.add"), 1);
  EXPECT_FALSE(exists("/mnt/sdc/lil.add"));
  EXPECT_EQ(diskFile("/mnt/hd/lil.add"), "0x0000000000000001=x\r\n");
}

}  // namespace
