// The key-handler stack, driven through the firmware's event entry: consumed
// and passed keys, levels, the remote's translation, held and release
// bindings, and the stack's limits at both ends.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "config/settings.h"
#include "core/globals.h"
#include "core/keyhandler.h"
#include "platform/keys.h"
#include "platform/tap_api.h"
#include "tests/testlib/receiver_fixture.h"

namespace {

struct Call {
  int id;
  dword key;
  dword state;
  dword number;
  bool operator==(const Call&) const = default;
};
std::vector<Call> calls;

void PrintTo(const Call& c, std::ostream* out) {
  *out << "{handler " << c.id << ", key 0x" << std::hex << c.key << std::dec << ", state "
       << c.state << ", number " << c.number << "}";
}

template <int Id>
int handler(dword key, dword state, dword number) {
  calls.push_back({Id, key, state, number});
  return 0;
}

// Closes a screen as the overlay's close handler does: its level goes, and the
// firmware event handler finishes the close (at once for Exit, else on the
// Info release or after 70 ticks).
int closeScreen(dword key, dword state, dword number) {
  handler<9>(key, state, number);
  khDeRegisterLevel();
  gDisplayActive = 0;
  gPopDownFlag = key == RKEY_Exit ? 2 : 1;
  return 0;
}

constexpr dword kRelease = KEY_STATE_RELEASE << 24;
constexpr dword kRepeat = KEY_STATE_REPEAT << 24;
constexpr dword kCodelessRelease = kRelease;

class KeyTest : public ReceiverTest {
 protected:
  void SetUp() override {
    ReceiverTest::SetUp();
    configure();
    ASSERT_TRUE(startPlugin());
    ASSERT_EQ(keyTable.level, 0);
    calls.clear();
  }
  virtual void configure() {}

  dword press(dword code) { return event(EVT_KEY, code); }
  dword repeat(dword code) { return event(EVT_KEY, kRepeat | code); }
  dword release(dword code) { return event(EVT_KEY, kRelease | code); }
};

TEST_F(KeyTest, PressBindingConsumesTheWholeKeyUnlessItPassesOn) {
  const struct {
    int passOn;
    dword press, repeat, release;  // what the firmware is left with
  } cases[] = {
      {0, 0, 0, 0},
      {1, RKEY_Ok, kRepeat | RKEY_Ok, kRelease | RKEY_Ok},
  };
  for (const auto& c : cases) {
    calls.clear();
    ASSERT_EQ(khRegisterKey(1, 0, RKEY_Ok, c.passOn, &handler<0>), 0);
    EXPECT_EQ(press(RKEY_Ok), c.press) << c.passOn;
    EXPECT_EQ(repeat(RKEY_Ok), c.repeat) << c.passOn;
    EXPECT_EQ(repeat(RKEY_Ok), c.repeat) << c.passOn;
    EXPECT_EQ(release(RKEY_Ok), c.release) << c.passOn;
    EXPECT_EQ(calls, (std::vector<Call>{{0, RKEY_Ok, KEY_STATE_PRESS, 30}})) << c.passOn;
    // The next key is not swallowed.
    EXPECT_EQ(press(RKEY_Up), static_cast<dword>(RKEY_Up));
    EXPECT_EQ(release(RKEY_Up), kRelease | RKEY_Up);
    ASSERT_EQ(khDeRegisterLevel(), 0);
  }
}

TEST_F(KeyTest, KeysNotBoundAtTheTopLevelPassUnchanged) {
  ASSERT_EQ(khRegisterKey(1, 0, RKEY_Ok, 0, &handler<0>), 0);
  ASSERT_EQ(khRegisterKey(1, 0, RKEY_Exit, 0, &handler<1>), 0);
  ASSERT_EQ(khRegisterKey(0, 0, 0x10070, 0, &handler<2>), 0);  // number 112: never sent
  for (dword code :
       {static_cast<dword>(RKEY_Ok), static_cast<dword>(RKEY_Up), 0x10070u, 0x10065u}) {
    EXPECT_EQ(press(code), code) << std::hex << code;
    EXPECT_EQ(repeat(code), kRepeat | code) << std::hex << code;
    EXPECT_EQ(release(code), kRelease | code) << std::hex << code;
  }
  EXPECT_TRUE(calls.empty());
}

TEST_F(KeyTest, PoppingALevelRestoresTheBindingsBelow) {
  ASSERT_EQ(khRegisterKey(1, 0, RKEY_Ok, 0, &handler<0>), 0);
  ASSERT_EQ(khRegisterKey(1, 0, RKEY_Ok, 0, &handler<1>), 0);
  EXPECT_EQ(press(RKEY_Ok), 0u);
  EXPECT_EQ(release(RKEY_Ok), 0u);
  ASSERT_EQ(khDeRegisterLevel(), 0);
  EXPECT_EQ(press(RKEY_Ok), 0u);
  EXPECT_EQ(release(RKEY_Ok), 0u);
  EXPECT_EQ(calls, (std::vector<Call>{{1, RKEY_Ok, 0, 30}, {0, RKEY_Ok, 0, 30}}));
  // A level pushed anew starts empty: the popped screen's bindings are gone.
  ASSERT_EQ(khRegisterKey(1, 0, RKEY_Exit, 0, &handler<2>), 0);
  EXPECT_EQ(press(RKEY_Ok), static_cast<dword>(RKEY_Ok));
}

TEST_F(KeyTest, HeldBindingActsOnTheReleaseAfterRepeats) {
  ASSERT_EQ(khRegisterKey(1, 0, RKEY_Right, 0, &handler<0>), 0);
  ASSERT_EQ(khRegisterKey(0, 1, RKEY_Right, 0, &handler<1>), 0);
  const struct {
    int repeats;
    int handlerId;  // the binding that acts on the release
  } cases[] = {{0, 0}, {1, 1}, {4, 1}};
  for (const auto& c : cases) {
    calls.clear();
    EXPECT_EQ(press(RKEY_Right), 0u) << c.repeats;
    for (int i = 0; i < c.repeats; i++) EXPECT_EQ(repeat(RKEY_Right), 0u) << c.repeats;
    EXPECT_TRUE(calls.empty()) << "nothing acts before the release";
    EXPECT_EQ(release(RKEY_Right), 0u) << c.repeats;
    EXPECT_EQ(calls, (std::vector<Call>{{c.handlerId, RKEY_Right, KEY_STATE_RELEASE, 21}}))
        << c.repeats << " repeats";
  }
}

TEST_F(KeyTest, SwallowedReleaseEndsTheHeldKey) {
  ASSERT_EQ(khRegisterKey(1, 0, RKEY_Ok, 0, &handler<0>), 0);
  ASSERT_EQ(khRegisterKey(0, 0, RKEY_Right, 0, &handler<1>), 0);
  ASSERT_EQ(khRegisterKey(0, 1, RKEY_Right, 0, &handler<2>), 0);
  EXPECT_EQ(press(RKEY_Ok), 0u);
  EXPECT_EQ(repeat(RKEY_Ok), 0u);
  EXPECT_EQ(release(RKEY_Ok), 0u);
  // A short press of the next key is not taken for a held one.
  EXPECT_EQ(press(RKEY_Right), 0u);
  EXPECT_EQ(release(RKEY_Right), 0u);
  EXPECT_EQ(calls, (std::vector<Call>{{0, RKEY_Ok, KEY_STATE_PRESS, 30},
                                      {1, RKEY_Right, KEY_STATE_RELEASE, 21}}));
}

TEST_F(KeyTest, ReleaseBindingActsOnTheCodelessReleaseAfterAPress) {
  const struct {
    dword small;
    dword code;  // the key it stands for
  } cases[] = {
      {1, RKEY_ChUp}, {2, RKEY_ChDown}, {3, RKEY_VolUp}, {4, RKEY_VolDown},
      {5, RKEY_Ok},   {6, RKEY_Exit},   {7, RKEY_7},     {40, RKEY_Cmd_1},
  };
  for (const auto& c : cases) {
    calls.clear();
    ASSERT_EQ(khRegisterKey(1, 0, c.small, 0, &handler<0>), 0) << c.small;
    EXPECT_EQ(press(c.code), 0u) << c.small;
    EXPECT_TRUE(calls.empty()) << c.small;
    EXPECT_EQ(event(EVT_KEY, kCodelessRelease), 0u) << c.small;
    EXPECT_EQ(calls, (std::vector<Call>{{0, 0, KEY_STATE_RELEASE, c.code - 0x10000}})) << c.small;
    ASSERT_EQ(khDeRegisterLevel(), 0);
  }
  EXPECT_EQ(khRegisterKey(0, 1, 5, 0, &handler<0>), -2) << "held needs a key code";
}

TEST_F(KeyTest, WithNoLevelLeftKeysPassUnchanged) {
  ASSERT_EQ(khRegisterKey(0, 0, RKEY_Ok, 0, &handler<0>), 0);  // level 0 itself
  EXPECT_EQ(press(RKEY_Ok), 0u);
  EXPECT_EQ(release(RKEY_Ok), 0u);
  EXPECT_EQ(khDeRegisterLevel(), 0);
  EXPECT_EQ(keyTable.level, -1);
  EXPECT_EQ(khDeRegisterLevel(), -1);
  EXPECT_EQ(keyTable.level, -1);
  EXPECT_EQ(press(RKEY_Ok), static_cast<dword>(RKEY_Ok));
  EXPECT_EQ(release(RKEY_Ok), kRelease | RKEY_Ok);
  EXPECT_EQ(khRegisterKey(0, 0, RKEY_Ok, 0, &handler<1>), -1) << "no level to bind at";
  EXPECT_EQ(calls.size(), 1u);
  // A screen that opens now gets level 0, empty.
  ASSERT_EQ(khRegisterKey(1, 0, RKEY_Exit, 0, &handler<2>), 0);
  EXPECT_EQ(keyTable.level, 0);
  EXPECT_EQ(press(RKEY_Ok), static_cast<dword>(RKEY_Ok));
  EXPECT_EQ(press(RKEY_Exit), 0u);
}

TEST_F(KeyTest, PushBeyondFifteenLevelsStoresNothingAndStaysBalanced) {
  mValLogging = 1;
  // Levels 1-14 each bind their own key; with level 0 the stack is full.
  for (int level = 1; level < kKeyLevels; level++)
    ASSERT_EQ(khRegisterKey(1, 0, RKEY_Cmd_0 + level, 0, &handler<0>), 0);
  ASSERT_EQ(keyTable.level, kKeyLevels - 1);
  std::vector<byte> before(sizeof keyTable.levels);
  std::memcpy(before.data(), keyTable.levels, before.size());

  EXPECT_EQ(khRegisterKey(1, 0, RKEY_Ok, 0, &handler<1>), -1);
  EXPECT_EQ(khRegisterKey(0, 0, RKEY_Exit, 0, &handler<1>), -1);
  EXPECT_EQ(khRegisterKey(1, 0, RKEY_Ok, 0, &handler<1>), -1);
  EXPECT_EQ(keyTable.level, kKeyLevels + 1);
  EXPECT_EQ(std::memcmp(before.data(), keyTable.levels, before.size()), 0);
  EXPECT_NE(log().find("Key-handler level 15 is beyond the stack of 15 levels; its keys pass on."),
            std::string::npos)
      << log();

  // The screens beyond the stack get no keys; nor do the ones they cover.
  for (dword code : {static_cast<dword>(RKEY_Ok), static_cast<dword>(RKEY_Cmd_0 + 14)})
    EXPECT_EQ(press(code), code);
  ASSERT_EQ(khDeRegisterLevel(), 0);
  ASSERT_EQ(khDeRegisterLevel(), 0);
  EXPECT_EQ(press(RKEY_Cmd_0 + 14), 0u) << "the 15th level is back";
  ASSERT_EQ(khDeRegisterLevel(), 0);
  EXPECT_EQ(press(RKEY_Cmd_0 + 14), static_cast<dword>(RKEY_Cmd_0 + 14));
  EXPECT_EQ(press(RKEY_Cmd_0 + 13), 0u);
  EXPECT_EQ(calls, (std::vector<Call>{{0, RKEY_Cmd_0 + 14, 0, 53}, {0, RKEY_Cmd_0 + 13, 0, 52}}));
}

TEST_F(KeyTest, KeyNumbersOutsideTheTableAreRefused) {
  EXPECT_EQ(khRegisterKey(1, 0, 0x1007F, 0, &handler<0>), -1);
  EXPECT_EQ(khRegisterKey(0, 0, 127, 0, &handler<0>), -1);
  EXPECT_EQ(khRegisterKey(0, 1, 0x02010014, 0, &handler<0>), -1);
  EXPECT_EQ(keyTable.level, 1) << "the push happened all the same";
}

TEST_F(KeyTest, ShutdownRemovesTheCurrentLevel) {
  ASSERT_EQ(khRegisterKey(1, 0, RKEY_Ok, 0, &handler<0>), 0);
  EXPECT_EQ(event(EVT_TMSCommander, 1), 1u);
  EXPECT_TRUE(receiver().exited);
  EXPECT_EQ(keyTable.level, 0);
}

TEST_F(KeyTest, CloseCompletionEndsTheSwallowingOfTheClosingKey) {
  // The overlay's Info binding: its press closes the screen; the close
  // completes on the Info release, which the event handler consumes itself.
  gDisplayActive = 1;
  ASSERT_EQ(khRegisterKey(1, 0, RKEY_Info, 0, &closeScreen), 0);
  EXPECT_EQ(press(RKEY_Info), 0u);
  EXPECT_EQ(gPopDownFlag, 1);
  EXPECT_EQ(release(RKEY_Info), 0u);
  EXPECT_EQ(gPopDownFlag, 0);
  EXPECT_EQ(khSuppressNextRelease, 0u);
  // The next key belongs to the firmware, release included.
  EXPECT_EQ(press(RKEY_Up), static_cast<dword>(RKEY_Up));
  EXPECT_EQ(release(RKEY_Up), kRelease | RKEY_Up);
  EXPECT_EQ(calls.size(), 1u);
}

// A question box that closes on OK, over a screen that does not bind OK.
int closeQuestionBox(dword key, dword state, dword number) {
  handler<8>(key, state, number);
  khDeRegisterLevel();
  return 0;
}

TEST_F(KeyTest, KeyThatClosedItsScreenStaysConsumedUntilReleased) {
  ASSERT_EQ(khRegisterKey(1, 0, RKEY_Up, 0, &handler<0>), 0);
  ASSERT_EQ(khRegisterKey(1, 0, RKEY_Ok, 0, &closeQuestionBox), 0);
  EXPECT_EQ(press(RKEY_Ok), 0u);
  EXPECT_EQ(keyTable.level, 1);
  EXPECT_EQ(repeat(RKEY_Ok), 0u);
  EXPECT_EQ(repeat(RKEY_Ok), 0u);
  EXPECT_EQ(release(RKEY_Ok), 0u);
  EXPECT_EQ(press(RKEY_Ok), static_cast<dword>(RKEY_Ok)) << "a new press is the firmware's";
  EXPECT_EQ(calls, (std::vector<Call>{{8, RKEY_Ok, 0, 30}}));
}

struct RemoteCase {
  dword remoteType;
  dword arriving;  // key number the remote sends
  dword bound;     // key number whose binding runs
};

void PrintTo(const RemoteCase& c, std::ostream* out) {
  *out << "type " << c.remoteType << ": " << c.arriving << " -> " << c.bound;
}

class RemoteTypeTest : public KeyTest, public ::testing::WithParamInterface<RemoteCase> {
 protected:
  void configure() override { receiver().settings.remoteType = GetParam().remoteType; }
};

TEST_P(RemoteTypeTest, ArrivingKeyRunsTheBindingOfItsTranslation) {
  const RemoteCase& c = GetParam();
  // Every key number that takes part in the type-2 translation is bound.
  for (dword number : {36u, 37u, 38u, 63u, 68u, 69u, 70u, 71u, 72u, 73u, 74u})
    ASSERT_EQ(khRegisterKey(number == 36 ? 1 : 0, 0, 0x10000 + number, 0, &handler<0>), 0);
  const dword code = 0x10000 + c.arriving;
  EXPECT_EQ(press(code), 0u);
  EXPECT_EQ(release(code), 0u);
  EXPECT_EQ(calls, (std::vector<Call>{{0, code, KEY_STATE_PRESS, c.bound}}));
}

INSTANTIATE_TEST_SUITE_P(Translation, RemoteTypeTest,
                         ::testing::Values(RemoteCase{2, 37, 69}, RemoteCase{2, 36, 72},
                                           RemoteCase{2, 38, 70}, RemoteCase{2, 63, 71},
                                           RemoteCase{2, 69, 68}, RemoteCase{2, 71, 63},
                                           RemoteCase{2, 72, 36}, RemoteCase{2, 73, 37},
                                           RemoteCase{2, 74, 38}, RemoteCase{2, 70, 70},
                                           RemoteCase{1, 37, 37}, RemoteCase{1, 69, 69},
                                           RemoteCase{3, 37, 37}));

class RemoteTypeLogTest : public KeyTest {
 protected:
  void configure() override { receiver().settings.remoteType = 2; }
};

TEST_F(RemoteTypeLogTest, TranslationLogsTheRemoteType) {
  mValLogging = 3;
  khInitialiseTranslationMatrix();
  EXPECT_NE(log().find("Remote type is 2 for sysID 23073.\r\n"), std::string::npos) << log();
  receiver().settings.modelId = 0x1111;  // a model the file does not describe
  khInitialiseTranslationMatrix();
  EXPECT_NE(log().find("Remote type is 1 for sysID 4369.\r\n"), std::string::npos) << log();
  EXPECT_EQ(khTranslationMatrix[37], 37);
}

}  // namespace
