// Scenario steps of the player:
//   play NAME | play timeshift
//   pause | resume | stop
//   jump BLOCK | seek PERCENT%
//   expect-play [mode=N] [trick=N] [block=N] [block>=N] [total=N]
#include <string>
#include <vector>

#include "platform/tap_records.h"
#include "sim/player.h"
#include "sim/recorder.h"
#include "sim/scenario.h"

namespace sim {
namespace {

// The folder of recordings; the time-shift buffer's file is looked for here too.
constexpr char kDataFiles[] = "/mnt/hd/DataFiles/";

// A one-line account of the player for notes and failure messages; with play mode 0 nothing else
// is shown.
std::string describe(const PlayerStatus& s) {
  if (s.playMode == PLAYMODE_None) return "nothing is played";
  return "play mode " + std::to_string(s.playMode) + ", trick mode " + std::to_string(s.trickMode) +
         ", block " + std::to_string(s.currentBlock) + " of " + std::to_string(s.totalBlocks) +
         " (" + s.mediaPath + ")";
}

// Resolves the step's word to a Linux media path and starts the player from the first block. The
// word "timeshift" always means the buffer, so a recording of that name cannot be played by this
// step.
ScenarioResult playStep(StepContext& c) {
  const auto& w = c.words;
  if (w.size() != 2) return c.invalid("play NAME or play timeshift");
  std::string path;
  if (w[1] == "timeshift") {
    path = kDataFiles + std::string(kTimeshiftFileName);
  }
  std::string error;
  // The path is still empty only when the word was not "timeshift"; recordingMediaPath then
  // rejects bad names and adds the recording extension.
  if (path.empty() && !recordingMediaPath(w[1], &path, &error)) return c.invalid(error);
  if (!playerStart(path, &error)) return c.invalid(error);
  c.note("play: " + describe(playerStatus()));
  return kScenarioPassed;
}

ScenarioResult controlStep(StepContext& c) {
  const auto& w = c.words;
  if (w.size() != 1) return c.invalid("'" + w[0] + "' takes nothing");
  std::string error;
  // This step is registered only for pause, resume and stop, so any other word here means stop.
  const bool done = w[0] == "pause"    ? playerPause(&error)
                    : w[0] == "resume" ? playerResume(&error)
                                       : playerStop(&error);
  if (!done) return c.invalid(w[0] + ": " + error);
  c.note(w[0] + ": " + describe(playerStatus()));
  return kScenarioPassed;
}

// Serves both jump and seek: either way a block number is worked out and handed to playerJump,
// which cuts it to the total.
ScenarioResult jumpStep(StepContext& c) {
  const auto& w = c.words;
  long long value = 0;
  dword block = 0;
  if (w[0] == "jump") {
    if (w.size() != 2 || !parseNumber(w[1], &value) || value < 0 || value > 0xFFFFFFFFLL)
      return c.invalid("jump BLOCK");
    block = static_cast<dword>(value);
  } else {
    if (w.size() != 2 || w[1].size() < 2 || w[1].back() != '%' ||
        !parseNumber(w[1].substr(0, w[1].size() - 1), &value) || value < 0 || value > 100)
      return c.invalid("seek PERCENT% (0% to 100%)");
    // The percentage of the current total, rounded down and worked in 64 bits: 1000 blocks at 37%
    // give block 370.
    block = static_cast<dword>(static_cast<unsigned long long>(playerStatus().totalBlocks) *
                               static_cast<unsigned long long>(value) / 100);
  }
  std::string error;
  if (!playerJump(block, &error)) return c.invalid(w[0] + ": " + error);
  c.note(w[0] + " " + w[1] + ": " + describe(playerStatus()));
  return kScenarioPassed;
}

// Checks every key=value word against one status snapshot. The first mismatch fails the step; an
// unknown key or a value that does not parse makes it invalid.
ScenarioResult expectPlayStep(StepContext& c) {
  const auto& w = c.words;
  const char* usage = "expect-play [mode=N] [trick=N] [block=N] [block>=N] [total=N]";
  if (w.size() < 2) return c.invalid(usage);
  const PlayerStatus s = playerStatus();
  for (std::size_t i = 1; i < w.size(); i++) {
    const std::string& word = w[i];
    // For "block>=120" the '=' sits at index 6 and the key is the first 5 characters, "block"; the
    // comparison becomes have < want instead of inequality.
    const bool atLeast = word.rfind("block>=", 0) == 0;
    const std::size_t eq = atLeast ? 6 : word.find('=');
    long long want = 0;
    if (eq == std::string::npos || !parseNumber(word.substr(eq + 1), &want))
      return c.invalid(usage);
    const std::string key = word.substr(0, atLeast ? 5 : eq);
    long long have = 0;
    if (key == "mode")
      have = s.playMode;
    else if (key == "trick")
      have = s.trickMode;
    else if (key == "block")
      have = s.currentBlock;
    else if (key == "total")
      have = s.totalBlocks;
    else
      return c.invalid(usage);
    if (atLeast ? have < want : have != want)
      return c.failed("expected " + word + ", but " + describe(s));
  }
  return kScenarioPassed;
}

// Registers each step name during static initialisation; the bool only gives the chain something
// to initialise.
[[maybe_unused]] const bool registered = registerScenarioStep("play", false, playStep) &&
                                         registerScenarioStep("pause", false, controlStep) &&
                                         registerScenarioStep("resume", false, controlStep) &&
                                         registerScenarioStep("stop", false, controlStep) &&
                                         registerScenarioStep("jump", false, jumpStep) &&
                                         registerScenarioStep("seek", false, jumpStep) &&
                                         registerScenarioStep("expect-play", false, expectPlayStep);

}  // namespace
}  // namespace sim
