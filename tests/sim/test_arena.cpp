// The arena behind TAP_MemAlloc: zeroed blocks that come back when freed and,
// in the sanitizer build, every access outside a live block reported.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/tap_api.h"
#include "sim/arena.h"

namespace {

TEST(Arena, BlocksAreZeroedAndFreedSpaceIsReused) {
  const std::size_t before = sim::arenaUsed();
  auto* a = static_cast<unsigned char*>(TAP_MemAlloc(10));
  ASSERT_NE(a, nullptr);
  std::memset(a, 0xAB, 10);
  auto* b = static_cast<unsigned char*>(TAP_MemAlloc(3));
  ASSERT_NE(b, nullptr);
  EXPECT_GE(b, a + 10);
  EXPECT_EQ(TAP_MemFree(a), 1);
  EXPECT_EQ(TAP_MemFree(a), 0);  // not a live block any more
  auto* c = static_cast<unsigned char*>(TAP_MemAlloc(10));
  EXPECT_EQ(c, a);  // first fit: the freed place
  for (int i = 0; i < 10; i++) EXPECT_EQ(c[i], 0) << i;
  EXPECT_EQ(TAP_MemFree(b), 1);
  EXPECT_EQ(TAP_MemFree(c), 1);
  EXPECT_EQ(sim::arenaUsed(), before);
}

// A byte next to a block, in a freed block or in the unused space ends the
// program with the sanitizer's report, as it would in the C library's heap.
TEST(ArenaDeathTest, AccessOutsideALiveBlockIsReported) {
  if (!sim::arenaPoisoned()) GTEST_SKIP() << "only the sanitizer build poisons the arena";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    const char* what;
    int (*access)();
  } cases[] = {
      {"one byte past a 10-byte block",
       [] {
         sim::arenaReset();  // in the dying child only
         auto* p = static_cast<volatile char*>(TAP_MemAlloc(10));
         p[10] = 1;
         return 0;
       }},
      {"one byte before a block",
       [] {
         sim::arenaReset();  // in the dying child only
         auto* p = static_cast<volatile char*>(TAP_MemAlloc(10));
         return static_cast<int>(p[-1]);
       }},
      {"a freed block",
       [] {
         sim::arenaReset();  // in the dying child only
         auto* p = static_cast<volatile char*>(TAP_MemAlloc(32));
         TAP_MemFree(const_cast<char*>(p));
         return static_cast<int>(p[0]);
       }},
      {"the unused space",
       [] {
         sim::arenaReset();  // in the dying child only
         auto* p = static_cast<volatile char*>(TAP_MemAlloc(8));
         return static_cast<int>(p[4096]);
       }},
  };
  for (const auto& c : cases) EXPECT_DEATH(c.access(), "use-after-poison") << c.what;
}

}  // namespace
