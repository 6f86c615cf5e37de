// The logo manager on the simulated disk: logo names and channel IDs, the
// cache built from logo files, lookups by name and through "Logos.lil",
// graphics read once, damaged caches rebuilt, and the memory given back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "logos/logo_manager.h"
#include "platform/syslib.h"
#include "sim/disk.h"
#include "sim/logo_pictures.h"
#include "sim/plugin_memory.h"
#include "sim/tfd_decode.h"
#include "tests/testlib/receiver_fixture.h"

namespace {

constexpr char kLogos[] = "/mnt/hd/ProgramFiles/Settings/Logos/";
constexpr char kCache[] = "/mnt/hd/ProgramFiles/Settings/Logos/Logo.cache";

TEST(LogoNames, ChannelNamesBecomeLogoNames) {
  // The splits after "\x05" and "\xFC" are needed because a hex escape keeps consuming hex digits.
  // "\x05D" would read as one character, as would "\xFCd". Spaces are dropped and letters are
  // lower-cased.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"Das Erste HD", "daserstehd"},
      {"\x05"
       "Das Erste",
       "daserste"},                           // character-table selector skipped
      {"Sat.1 Gold", "sat1gold"},             // full stop dropped
      {"ProSieben MAXX+", "prosiebenmaxx+"},  // "+" kept
      {"\xC3\x84rger TV", "aergertv"},        // UTF-8 A-umlaut, lower-cased and spelled out
      {"K\xF6ln & S\xFC"
       "d",
       "koelnsued"},  // ISO 8859-1 umlauts
      {"", ""},
  };
  for (const auto& [name, expected] : cases)
    EXPECT_STREQ(LogoManager_ChannelNameToLogoName(name), expected) << name;
  // A null name gives an empty string rather than failing.
  EXPECT_STREQ(LogoManager_ChannelNameToLogoName(nullptr), "");
}

TEST(LogoNames, LongNamesAreCutWholeAtTheBuffer) {
  // 300 copies of byte 0xE4 (ä in ISO 8859-1) would expand to 600 characters. The cut must stay
  // within 255, and an even length shows no "ae" pair was split.
  const std::string name(300, '\xE4');  // each becomes "ae"
  const std::string logo = LogoManager_ChannelNameToLogoName(name.c_str());
  EXPECT_LE(logo.size(), 255u);
  EXPECT_EQ(logo.size() % 2, 0u);
}

TEST(LogoNames, ChannelIdAndDirectories) {
  // The four 16-bit values are packed from high to low: 00c0, 0001, 8001 and 1234 give
  // 0x00c0000180011234. All-ones inputs fill all 64 bits.
  EXPECT_EQ(LogoManager_CalculateChannelID(0x00C0, 1, 0x8001, 0x1234), 0x00c0000180011234ull);
  EXPECT_EQ(LogoManager_CalculateChannelID(0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF), ~0ull);
  // Style picks the folder (4 trans-black, 0 3pg, 8 trans-qtgrey) and aspect picks 169 or 43.
  // Style 9, style -1 or aspect 2 give an empty string, and the paths carry no "/mnt/hd" prefix.
  EXPECT_STREQ(LogoManager_GetDirectory(4, 1), "/ProgramFiles/Settings/Logos/trans-black/169");
  EXPECT_STREQ(LogoManager_GetDirectory(0, 0), "/ProgramFiles/Settings/Logos/3pg/43");
  EXPECT_STREQ(LogoManager_GetDirectory(8, 1), "/ProgramFiles/Settings/Logos/trans-qtgrey/169");
  EXPECT_STREQ(LogoManager_GetDirectory(9, 0), "");
  EXPECT_STREQ(LogoManager_GetDirectory(-1, 0), "");
  EXPECT_STREQ(LogoManager_GetDirectory(0, 2), "");
}

// Counts the plug-in's opens and reads through the system library.
int opens = 0;
int reads = 0;
// A copy of the system-library table taken before the hooks are installed, so the counting
// wrappers can forward each call.
EvlSysLib original;
int countingOpen(const char* path, int flags, int mode) {
  opens++;
  return original.open(path, flags, mode);
}
std::int64_t countingRead(int fd, void* buf, std::uint64_t size) {
  reads++;
  return original.read(fd, buf, size);
}

class LogoManagerTest : public ReceiverTest {
 protected:
  void SetUp() override {
    ReceiverTest::SetUp();
    ASSERT_TRUE(startPlugin());
  }
  void TearDown() override {
    LogoManager_Cleanup();
    ReceiverTest::TearDown();
  }

  // A logo file in style/aspect folder `folder`; returns its pixels.
  std::vector<std::uint32_t> putLogo(const std::string& folder, const std::string& file, int w,
                                     int h, std::uint32_t color) {
    // Returns the pixels generated for the file, so a lookup's decoded graphic can be compared
    // with exactly what was written.
    auto pixels = sim::logoPicture(w, h, color, "DE");
    EXPECT_TRUE(sim::writeDiskFile(kLogos + folder + "/" + file, sim::logoFileImage(w, h, pixels)));
    return pixels;
  }

  // The pixels of a graphic the manager returned.
  static std::vector<std::uint32_t> pixelsOf(const TYPE_GrData* gd, std::size_t containerSize) {
    std::vector<std::uint8_t> out;
    std::string error;
    // The container length excludes the TYPE_GrData header because a cache record's length covers
    // that header plus the compressed data. The output is capped at 1 << 22 bytes (4,194,304).
    EXPECT_TRUE(sim::tfdDecode(wordToPtr<const std::uint8_t>(gd->data), containerSize, 1 << 22,
                               &out, &error))
        << error;
    std::vector<std::uint32_t> argb(out.size() / 4);
    // The decoded bytes are copied into 32-bit ARGB words rather than reinterpreted, which avoids
    // relying on the byte buffer's alignment.
    std::memcpy(argb.data(), out.data(), argb.size() * 4);
    return argb;
  }

  // A linear scan of the loaded index. A record counts only when its name, style, size and aspect
  // all match. It returns null once nothing matches or no index is loaded.
  static const LogoCacheRecord* recordOf(const char* name, int style, int size, int aspect) {
    for (int i = 0; i < LogoManager_NrLogos; i++) {
      const LogoCacheRecord& r = LogoManager_LogoData[i];
      if (std::strcmp(r.name, name) == 0 && r.style == static_cast<dword>(style) &&
          r.size == static_cast<dword>(size) && r.aspect == static_cast<dword>(aspect))
        return &r;
    }
    return nullptr;
  }

  std::string qzlib() { return diskFile("/mnt/hd/ProgramFiles/Settings/QZLib.log"); }
};

TEST_F(LogoManagerTest, CacheHoldsEveryLogoFileAndServesTheAskedOne) {
  // The extension picks the size: .qtl is size 0 and .ibl is size 1. The .qsl file still gets its
  // own record, which is why five records exist below.
  const auto small = putLogo("trans-black/169", "daserste.qtl", 54, 34, 0xFF1450A0);
  const auto big = putLogo("trans-black/169", "daserste.ibl", 80, 50, 0xFF1450A0);
  putLogo("trans-black/169", "daserste.qsl", 40, 26, 0xFF1450A0);
  const auto other = putLogo("3pg/169", "daserste.qtl", 54, 34, 0xFFA01414);
  putLogo("trans-black/43", "daserste.qtl", 54, 34, 0xFF00A000);
  // A file without a logo extension adds no record.
  putLogo("trans-black/169", "readme.txt", 2, 2, 0);  // no logo extension

  const struct {
    int style, size, aspect;
    const std::vector<std::uint32_t>* pixels;
    int width, height;
  } cases[] = {{4, 0, 1, &small, 54, 34}, {4, 1, 1, &big, 80, 50}, {0, 0, 1, &other, 54, 34}};
  for (const auto& c : cases) {
    const TYPE_GrData* gd = LogoManager_GetLogoByLogoName("daserste", c.style, c.size, c.aspect);
    ASSERT_NE(gd, nullptr) << c.style << "/" << c.size;
    EXPECT_EQ(gd->version, 1);
    EXPECT_EQ(gd->compressMethod, 2);
    // dataSize is the uncompressed size at four bytes per pixel, for example 54 x 34 x 4 = 7344.
    EXPECT_EQ(gd->dataSize, static_cast<dword>(c.width * c.height * 4));
    EXPECT_EQ(gd->width, c.width);
    EXPECT_EQ(gd->height, c.height);
    const LogoCacheRecord* r = recordOf("daserste", c.style, c.size, c.aspect);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(pixelsOf(gd, r->length - sizeof(TYPE_GrData)), *c.pixels);
  }
  // Five records: three files in trans-black/169, one in 3pg/169 and one in trans-black/43.
  EXPECT_EQ(LogoManager_NrLogos, 5);
  EXPECT_EQ(LogoManager_GetLogoByLogoName("daserste", 1, 0, 1), nullptr);  // no such style
  EXPECT_EQ(LogoManager_GetLogoByLogoName("zdf", 4, 0, 1), nullptr);

  // The file: header, then records whose graphics lie behind the index.
  const std::string cache = diskFile(kCache);
  // A 12-byte header precedes one 80-byte index record per logo. Bytes 0-3 hold the magic, byte 4
  // the version and byte 8 the record count.
  ASSERT_GE(cache.size(), 12u + 5 * 80);
  EXPECT_EQ(cache.substr(0, 4), std::string("LGC\0", 4));
  EXPECT_EQ(cache[4], 2);
  EXPECT_EQ(cache[8], 5);
}

TEST_F(LogoManagerTest, SecondLookupReadsNothingFromTheDisk) {
  putLogo("trans-black/169", "daserste.qtl", 54, 34, 0xFF1450A0);
  const TYPE_GrData* first = LogoManager_GetLogoByLogoName("daserste", 4, 0, 1);
  ASSERT_NE(first, nullptr);

  // The hooks replace the plug-in's system-library entries, and the table is restored before any
  // EXPECT so a failing check cannot leave them installed.
  original = evlSysLib;
  evlSysLib.open = countingOpen;
  evlSysLib.read = countingRead;
  opens = reads = 0;
  const TYPE_GrData* second = LogoManager_GetLogoByLogoName("daserste", 4, 0, 1);
  evlSysLib = original;
  // The same pointer proves the graphic loaded by the first lookup is kept in memory and handed
  // out again.
  EXPECT_EQ(second, first);
  EXPECT_EQ(opens, 0);
  EXPECT_EQ(reads, 0);

  // After the clean-up the next lookup loads the index and the graphic again.
  LogoManager_Cleanup();
  evlSysLib.open = countingOpen;
  evlSysLib.read = countingRead;
  opens = reads = 0;
  EXPECT_NE(LogoManager_GetLogoByLogoName("daserste", 4, 0, 1), nullptr);
  evlSysLib = original;
  EXPECT_EQ(opens, 2);  // the index, then the graphic
  EXPECT_GE(reads, 3);
}

TEST_F(LogoManagerTest, CleanupGivesBackEveryBlock) {
  putLogo("trans-black/169", "daserste.qtl", 54, 34, 0xFF1450A0);
  putLogo("trans-black/169", "zdf.qtl", 54, 34, 0xFFE07000);
  // Live blocks are counted before the first lookup, because that lookup loads the index.
  const std::size_t before = sim::pluginMemory().liveBlocks;
  ASSERT_NE(LogoManager_GetLogoByLogoName("daserste", 4, 0, 1), nullptr);
  ASSERT_NE(LogoManager_GetLogoByLogoName("zdf", 4, 0, 1), nullptr);
  EXPECT_EQ(sim::pluginMemory().liveBlocks, before + 3);  // index and two graphics
  LogoManager_Cleanup();
  EXPECT_EQ(sim::pluginMemory().liveBlocks, before);
  // Cleanup also marks the index unloaded and drops its pointer, so the next lookup starts by
  // loading it again.
  EXPECT_EQ(LogoManager_LUTInitialized, 0);
  EXPECT_EQ(LogoManager_LogoData, nullptr);
}

TEST_F(LogoManagerTest, LookupByChannelIdGoesThroughTheList) {
  putLogo("trans-black/169", "daserste.qtl", 54, 34, 0xFF1450A0);
  ASSERT_TRUE(sim::writeDiskFile(std::string(kLogos) + "Logos.lil",
                                 "# Added 2026-12-12\r\n00c00001041b6dca=daserste\r\n"
                                 "00c0000104376d66=\r\n"));
  EXPECT_NE(LogoManager_GetLogoByChannelID(0x00c00001041b6dcaull, 4, 0, 1), nullptr);
  // Size 1 needs an .ibl file, and only the .qtl exists.
  EXPECT_EQ(LogoManager_GetLogoByChannelID(0x00c00001041b6dcaull, 4, 1, 1), nullptr);
  EXPECT_EQ(LogoManager_GetLogoByChannelID(0x00c0000104376d66ull, 4, 0, 1), nullptr);  // empty
  EXPECT_EQ(LogoManager_GetLogoByChannelID(0x0001ull, 4, 0, 1), nullptr);              // unlisted
}

// Callback reports, in order.
std::vector<std::pair<int, int>> reports;
void noteReport(int code, int value) {
  reports.emplace_back(code, value);
}

// Two 4x4 logo files give a rebuild whose callback reports are compared as an exact ordered
// sequence, so any extra, missing or reordered report fails.
TEST_F(LogoManagerTest, RebuildReportsItsProgress) {
  putLogo("trans-black/169", "a.qtl", 4, 4, 0xFF000000);
  putLogo("trans-black/169", "b.qtl", 4, 4, 0xFF000000);
  reports.clear();
  LogoManager_Initialize(noteReport);
  const std::vector<std::pair<int, int>> expected = {{2, -1}, {3, 2}, {2, 0},
                                                     {2, 50}, {4, 0}, {0, 2}};
  EXPECT_EQ(reports, expected);
  // Initialize stores the callback globally; it is cleared so later tests do not write into
  // reports.
  LogoManager_CB = nullptr;
}

// Damaged caches of every kind are rebuilt, never read past.
TEST_F(LogoManagerTest, DamagedCacheIsRebuilt) {
  putLogo("trans-black/169", "daserste.qtl", 54, 34, 0xFF1450A0);
  ASSERT_NE(LogoManager_GetLogoByLogoName("daserste", 4, 0, 1), nullptr);
  LogoManager_Cleanup();
  // Captured after Cleanup, so the file on disk is complete. Every damaged case must be rebuilt
  // into exactly these bytes.
  const std::string good = diskFile(kCache);
  ASSERT_GE(good.size(), 12u + 80);

  // Overwrites one 32-bit field in a copy of the good cache, in host byte order, leaving the rest
  // as it was.
  auto patched = [&](std::size_t at, std::uint32_t value) {
    std::string bytes = good;
    std::memcpy(&bytes[at], &value, 4);
    return bytes;
  };
  const struct {
    const char* what;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"version 1", patched(4, 1), "another version"},
      {"bad magic", "XYZ" + good.substr(3), "not a logo cache"},
      {"count beyond the file", patched(8, 1000), "more records than the file holds"},
      {"huge count", patched(8, 0xFFFFFFFF), "more records than the file holds"},
      {"offset outside", patched(12 + 64, static_cast<std::uint32_t>(good.size())),
       "a record out of place"},
      {"offset inside the index", patched(12 + 64, 12), "a record out of place"},
      {"length beyond", patched(12 + 68, 0x7FFFFFFF), "a record out of place"},
      {"style out of range", patched(12 + 52, 9), "a record out of place"},
      {"header only half there", good.substr(0, 6), "shorter than its header"},
      {"index cut", good.substr(0, 50), "more records than the file holds"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(sim::writeDiskFile(kCache, c.bytes));
    // The log is searched only from its current length, so a message left by an earlier case
    // cannot satisfy this one.
    const std::size_t logLength = qzlib().size();
    reports.clear();
    LogoManager_Initialize(noteReport);
    LogoManager_CB = nullptr;
    EXPECT_EQ(LogoManager_LUTInitialized, 1);
    EXPECT_EQ(diskFile(kCache), good);
    EXPECT_NE(LogoManager_GetLogoByLogoName("daserste", 4, 0, 1), nullptr);
    EXPECT_NE(qzlib().find(std::string("LogoManager: Logo.cache is damaged (") + c.reason +
                               "), rebuilding it.",
                           logLength),
              std::string::npos)
        << qzlib();
    ASSERT_FALSE(reports.empty());
    // The first report of a rebuild caused by damage is (-1, 1).
    EXPECT_EQ(reports.front(), std::make_pair(-1, 1));
    LogoManager_Cleanup();
  }
}

TEST_F(LogoManagerTest, DamagedGraphicGivesNoLogo) {
  putLogo("trans-black/169", "daserste.qtl", 54, 34, 0xFF1450A0);
  ASSERT_NE(LogoManager_GetLogoByLogoName("daserste", 4, 0, 1), nullptr);
  LogoManager_Cleanup();
  std::string bytes = diskFile(kCache);
  std::uint32_t offset = 0;
  // The first record's graphic offset is read from the cache, so the byte change below hits that
  // graphic's header.
  std::memcpy(&offset, &bytes[12 + 64], 4);
  bytes[offset + 3] = 0;  // compression 0
  ASSERT_TRUE(sim::writeDiskFile(kCache, bytes));
  EXPECT_EQ(LogoManager_GetLogoByLogoName("daserste", 4, 0, 1), nullptr);
  EXPECT_NE(qzlib().find("the graphic of 'daserste' in Logo.cache is damaged"), std::string::npos);
}

TEST_F(LogoManagerTest, LogoFilesThatAreNoLogosAreSkipped) {
  putLogo("trans-black/169", "good.qtl", 10, 10, 0xFF1450A0);
  // The header claims 10 x 10 = 100 pixels but only 99 follow.
  std::string wrong = sim::logoFileImage(10, 10, std::vector<std::uint32_t>(99, 0));
  ASSERT_TRUE(sim::writeDiskFile(std::string(kLogos) + "trans-black/169/short.qtl", wrong));
  ASSERT_TRUE(sim::writeDiskFile(std::string(kLogos) + "trans-black/169/tiny.qtl", "abc"));
  // 100000 x 100000 pixels with none stored must be reported as a size mismatch, like the short
  // file.
  ASSERT_TRUE(sim::writeDiskFile(std::string(kLogos) + "trans-black/169/huge.qtl",
                                 sim::logoFileImage(100000, 100000, {})));
  // A 41-character logo name is refused by the cache.
  const std::string longName(41, 'x');
  putLogo("trans-black/169", longName + ".qtl", 4, 4, 0xFF000000);
  LogoManager_Initialize(nullptr);
  ASSERT_EQ(LogoManager_LUTInitialized, 1);
  // Only good.qtl becomes a record; each refused file leaves its own message in QZLib.log.
  EXPECT_EQ(LogoManager_NrLogos, 1);
  EXPECT_NE(LogoManager_GetLogoByLogoName("good", 4, 0, 1), nullptr);
  const std::string log = qzlib();
  EXPECT_NE(log.find("short.qtl' skipped: its size does not match its pixels."), std::string::npos);
  EXPECT_NE(log.find("tiny.qtl' skipped: shorter than its size fields."), std::string::npos);
  EXPECT_NE(log.find("huge.qtl' skipped: its size does not match its pixels."), std::string::npos);
  EXPECT_NE(log.find("skipped: its name is too long."), std::string::npos);
}

TEST_F(LogoManagerTest, CacheRemovedUnderALoadedIndexIsBuiltAgain) {
  putLogo("trans-black/169", "daserste.qtl", 54, 34, 0xFF1450A0);
  ASSERT_NE(LogoManager_GetLogoByLogoName("daserste", 4, 0, 1), nullptr);
  // The cache file is deleted while its index is still loaded in memory.
  ASSERT_EQ(::unlink(sim::hostPath(kCache).c_str()), 0);
  putLogo("trans-black/169", "zdf.qtl", 54, 34, 0xFFE07000);
  // An unknown name makes the lookup rebuild from the files. The rebuild finds both logos, even
  // though Logo.cache is gone.
  EXPECT_NE(LogoManager_GetLogoByLogoName("zdf", 4, 0, 1), nullptr);
  EXPECT_EQ(LogoManager_NrLogos, 2);
}

}  // namespace
