/*
 * Keeps a simulated receiver's channel database in one lazily built ChannelState: satellites, the
 * TV and radio service lists, the transponders the services share, and the current channel.
 * addChannel gives each new (satellite, onid, tsid) triple the next transponder index, and the
 * first service added becomes the current one. The TAP_Channel_* and ApplSvc_* entry points answer
 * the plug-in from this state. buildFlashSatTable lays out a satellite table in arena memory and
 * stores its 32-bit word in _satInfo; it is rebuilt on every satellite added and on channelsReset.
 * The satellite, channel and tune scenario steps, registered during static initialisation, parse
 * their words and call these functions.
 */
#include "sim/channels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/flash_records.h"
#include "platform/tap_api.h"
#include "sim/arena.h"
#include "sim/receiver.h"
#include "sim/scenario.h"

extern "C" {
// Word pointer to the flash satellite table (0: none).
dword _satInfo = 0;
}

namespace sim {
namespace {

// A transponder is identified by the whole triple, and its position in ChannelState::transponders
// is the index ApplSvc_GetTpIdx returns.
struct Transponder {
  int satIndex;
  word onid;
  word tsid;
};

// lists and transponderOf are indexed by kSvcTv (0) and kSvcRadio (1), and transponderOf[type][i]
// belongs to lists[type][i], so both are appended together.
struct ChannelState {
  std::vector<SimSatellite> satellites;
  std::vector<SimChannel> lists[2];
  std::vector<int> transponderOf[2];      ///< per service: its transponder index
  std::vector<Transponder> transponders;  ///< in the order the services brought them
  int currentType = -1;                   ///< -1: nothing tuned yet
  int currentNumber = 0;
};

// Built on first call, so it exists whenever any function here first asks for it.
ChannelState& state() {
  static ChannelState s;
  return s;
}

bool validType(int type) {
  return type == kSvcTv || type == kSvcRadio;
}

// Linear search for the first match; addChannel appends a triple only after this finds none, so no
// triple is stored twice.
int transponderIndex(int satIndex, word onid, word tsid) {
  const auto& all = state().transponders;
  for (std::size_t i = 0; i < all.size(); i++)
    if (all[i].satIndex == satIndex && all[i].onid == onid && all[i].tsid == tsid)
      return static_cast<int>(i);
  return -1;
}

// A name into a fixed firmware field: cut to size - 1 bytes, NUL behind.
void copyField(char* to, std::size_t size, const std::string& from) {
  // Needs size of at least 1; with size 4, "Terrestrial" becomes "Ter" and a NUL.
  const std::size_t n = std::min(from.size(), size - 1);
  std::memcpy(to, from.data(), n);
  // Zeroes every byte after the text, so the field keeps nothing from before.
  std::memset(to + n, 0, size - n);
}

// Low byte first: 0x1234 is stored as 0x34 then 0x12.
void put16(byte* at, unsigned value) {
  at[0] = static_cast<byte>(value);
  at[1] = static_cast<byte>(value >> 8);
}

// The settings every simulated satellite has; they differ by index so that a
// reader that mixes up entries or LNBs shows it.
TYPE_SatEntry satelliteEntry(int index, const SimSatellite& sat) {
  TYPE_SatEntry e{};
  e.number = static_cast<word>(index + 1);
  e.word2 = 0x0003;  // both tuners reach it
  copyField(e.name, sizeof e.name, sat.name);
  // set masks each value to its field before shifting it in, so a value wider than the field loses
  // its high bits; for index 5 the DiSEqC 1.0 port is 5 % 4 + 1 = 2 and the 1.1 port is 6.
  auto lnb = [index](int which) {
    TYPE_SatLnb l{};
    auto set = [&l](LnbBitField field, dword value) {
      l.bits |= (value & field.mask) << field.shift;
    };
    set(kLnbSupply, 1);
    set(kLnbTone22k, which == 1 ? 0 : 2);
    set(kLnbDiseqc10Port, static_cast<dword>(index % 4 + 1));
    set(kLnbDiseqc11Port, static_cast<dword>(index % 16 + 1));
    set(kLnbToneBurst, which == 1 ? 1 : 2);
    set(kLnbType, which == 1 ? 0 : 2);
    set(kLnbLoopThrough, which == 1 ? 0 : 1);
    set(kLnbMotorPosition, static_cast<dword>(which == 1 ? 0 : index + 1));
    l.lowMHz = 9750;
    l.highMHz = 10600;
    l.switchMHz = 11700;
    return l;
  };
  e.lnb1 = lnb(1);
  e.lnb2 = lnb(2);
  // The byte cast wraps the sum; index 1, k 2 gives 0xB2.
  for (std::size_t k = 0; k < sizeof e.settings; k++)
    e.settings[k] = static_cast<byte>(0xA0 + index * 0x10 + k);
  e.position = static_cast<word>(sat.position);
  for (std::size_t k = 0; k < sizeof e.tail; k++) e.tail[k] = static_cast<byte>(0xE0 + index + k);
  return e;
}

}  // namespace

void buildFlashSatTable() {
  // Gives back the previous table first; arenaFree does nothing when the word no longer points at
  // a live block.
  if (_satInfo != 0) arenaFree(wordToPtr(_satInfo));
  const dword family = receiver().settings.systemType;
  const auto& sats = state().satellites;
  // These two families get a single entry whose first two bytes hold the number 1; only ST_TMST
  // also gets a name.
  if (family == ST_TMST || family == ST_TMSC) {
    auto* entry = static_cast<byte*>(arenaAlloc(sizeof(TYPE_SatEntry)));
    _satInfo = ptrToWord(entry);
    if (entry == nullptr) return;
    put16(entry, 1);
    if (family == ST_TMST) {
      copyField(reinterpret_cast<char*>(entry + kTerrestrialNameAt), kTerrestrialNameSize,
                sats.empty() ? std::string("Terrestrial") : sats[0].name);
    }
    return;
  }
  // One entry more than there are satellites, so two satellites allocate three entries, and the
  // arena's zero fill makes the last one the terminator.
  auto* table = static_cast<TYPE_SatEntry*>(
      arenaAlloc((sats.size() + 1) * sizeof(TYPE_SatEntry)));  // zeroed: the terminator
  _satInfo = ptrToWord(table);
  if (table == nullptr) return;
  for (std::size_t i = 0; i < sats.size(); i++)
    table[i] = satelliteEntry(static_cast<int>(i), sats[i]);
}

void channelsReset() {
  state() = ChannelState{};
  // Cleared before the rebuild, so buildFlashSatTable does not hand arenaFree a word from before
  // the reset.
  _satInfo = 0;  // the arena it pointed into has been reset
  buildFlashSatTable();
}

int addSatellite(const SimSatellite& satellite) {
  state().satellites.push_back(satellite);
  buildFlashSatTable();
  return static_cast<int>(state().satellites.size()) - 1;
}

int addChannel(int type, const SimChannel& channel) {
  if (!validType(type)) return -1;
  ChannelState& s = state();
  // Two services with the same satellite, onid and tsid share one transponder index.
  int tp = transponderIndex(channel.satIndex, channel.onid, channel.tsid);
  if (tp < 0) {
    s.transponders.push_back(Transponder{channel.satIndex, channel.onid, channel.tsid});
    tp = static_cast<int>(s.transponders.size()) - 1;
  }
  s.lists[type].push_back(channel);
  s.transponderOf[type].push_back(tp);
  const int number = static_cast<int>(s.lists[type].size()) - 1;
  // Only when nothing is tuned yet, so only the first service added anywhere becomes current.
  if (s.currentType < 0) tuneChannel(type, number);
  return number;
}

const SimChannel* channelAt(int type, int number) {
  if (!validType(type) || number < 0) return nullptr;
  const auto& list = state().lists[type];
  return static_cast<std::size_t>(number) < list.size() ? &list[number] : nullptr;
}

int channelCount(int type) {
  return validType(type) ? static_cast<int>(state().lists[type].size()) : 0;
}

bool tuneChannel(int type, int number) {
  if (channelAt(type, number) == nullptr) return false;
  state().currentType = type;
  state().currentNumber = number;
  return true;
}

namespace {

// ---- Scenario steps ----

ScenarioResult stepResult(StepContext& c, const std::string& text) {
  c.note(text);
  return kScenarioPassed;
}

// "192", "19.2E" or "30W" into tenths of a degree east.
bool parsePosition(const std::string& text, int* tenths) {
  long long raw = 0;
  if (parseNumber(text, &raw)) {
    // A bare number must already be tenths east, 0 to 3599.
    if (raw < 0 || raw >= 3600) return false;
    *tenths = static_cast<int>(raw);
    return true;
  }
  if (text.size() < 2 || (text.back() != 'E' && text.back() != 'W')) return false;
  const std::string degrees = text.substr(0, text.size() - 1);
  char* end = nullptr;
  const double value = std::strtod(degrees.c_str(), &end);
  if (end == degrees.c_str() || *end != '\0' || value < 0 || value > 180) return false;
  const int t = static_cast<int>(std::lround(value * 10));
  *tenths = text.back() == 'E' || t == 0 ? t : 3600 - t;
  return true;
}

bool parseType(const std::string& text, int* type) {
  if (text != "tv" && text != "radio") return false;
  *type = text == "tv" ? kSvcTv : kSvcRadio;
  return true;
}

// satellite NAME POSITION
ScenarioResult satelliteStep(StepContext& c) {
  int position = 0;
  // words[0] is the step name, so exactly a name and a position must follow.
  if (c.words.size() != 3 || !parsePosition(c.words[2], &position))
    return c.invalid("satellite NAME POSITION (tenths of a degree east, or like 19.2E / 30W)");
  if (state().satellites.size() >= 255) return c.invalid("at most 255 satellites");
  const int index = addSatellite(SimSatellite{c.words[1], position});
  return stepResult(c, "satellite " + std::to_string(index) + " " + c.words[1] + " at " +
                           std::to_string(position));
}

// channel tv|radio NAME [lcn=N] [sat=IDX] [onid=N] [tsid=N] sid=N
ScenarioResult channelStep(StepContext& c) {
  const char* usage = "channel tv|radio NAME [lcn=N] [sat=IDX] [onid=N] [tsid=N] sid=N";
  int type = 0;
  if (c.words.size() < 4 || !parseType(c.words[1], &type)) return c.invalid(usage);
  SimChannel ch;
  ch.name = c.words[2];
  // Defaults to one past the services already in that list, so the first TV service gets lcn 1.
  ch.lcn = channelCount(type) + 1;
  ch.onid = 1;
  ch.tsid = 1;
  bool haveSid = false;
  for (std::size_t i = 3; i < c.words.size(); i++) {
    const std::string& w = c.words[i];
    const std::size_t eq = w.find('=');
    long long value = 0;
    if (eq == std::string::npos || !parseNumber(w.substr(eq + 1), &value))
      return c.invalid("'" + w + "' is not KEY=NUMBER; " + usage);
    const std::string key = w.substr(0, eq);
    // sat is limited to 255 and every other key to 65535; a key given twice keeps its last value.
    const long long limit = key == "sat" ? 255 : 65535;
    if (value < 0 || value > limit) return c.invalid(key + " is 0 to " + std::to_string(limit));
    if (key == "lcn") {
      ch.lcn = static_cast<int>(value);
    } else if (key == "sat") {
      ch.satIndex = static_cast<int>(value);
    } else if (key == "onid") {
      ch.onid = static_cast<word>(value);
    } else if (key == "tsid") {
      ch.tsid = static_cast<word>(value);
    } else if (key == "sid") {
      ch.sid = static_cast<word>(value);
      haveSid = true;
    } else {
      return c.invalid("unknown channel key '" + key + "'; " + usage);
    }
  }
  // sid is the only key that is required.
  if (!haveSid) return c.invalid(usage);
  const int number = addChannel(type, ch);
  return stepResult(c, "channel " + c.words[1] + " " + std::to_string(number) + " lcn " +
                           std::to_string(ch.lcn) + " sid " + std::to_string(ch.sid));
}

// tune tv|radio NUMBER
ScenarioResult tuneStep(StepContext& c) {
  int type = 0;
  long long number = 0;
  if (c.words.size() != 3 || !parseType(c.words[1], &type) || !parseNumber(c.words[2], &number))
    return c.invalid("tune tv|radio NUMBER");
  // Checked against 0xFFFF before the cast, so a huge number cannot wrap into a valid service.
  if (number < 0 || number > 0xFFFF || !tuneChannel(type, static_cast<int>(number)))
    return c.invalid("there is no " + c.words[1] + " service " + c.words[2]);
  return stepResult(c, "tuned to " + c.words[1] + " " + c.words[2]);
}

// The calls run during static initialisation; && stops at the first registration that returns
// false, so the steps after it are not registered.
[[maybe_unused]] const bool stepsRegistered =
    registerScenarioStep("satellite", false, satelliteStep) &&
    registerScenarioStep("channel", false, channelStep) &&
    registerScenarioStep("tune", false, tuneStep);

}  // namespace
}  // namespace sim

using namespace sim;

unsigned short ApplSvc_GetTpIdx(unsigned char satIndex, unsigned short onid, unsigned short tsid) {
  const int tp = transponderIndex(satIndex, onid, tsid);
  // The -1 from the search becomes 0xFFFF.
  return tp < 0 ? 0xFFFF : static_cast<unsigned short>(tp);
}

unsigned short ApplSvc_GetSvcIdx(unsigned char svcType, unsigned char satIndex,
                                 unsigned short tpIdx, unsigned short svcId, unsigned short,
                                 unsigned short start) {
  if (!validType(svcType)) return 0xFFFF;
  const ChannelState& s = state();
  const auto& list = s.lists[svcType];
  // start 0xFFFF searches from service 0, any other value from the service after it, so passing
  // each result back as start walks through every match.
  for (std::size_t i = start == 0xFFFF ? 0 : start + 1u; i < list.size(); i++) {
    if (list[i].satIndex == satIndex && s.transponderOf[svcType][i] == tpIdx &&
        list[i].sid == svcId)
      return static_cast<unsigned short>(i);
  }
  return 0xFFFF;
}

extern "C" {

int TAP_Channel_GetInfo(int svcType, int svcNum, TYPE_TapChInfo* info) {
  const SimChannel* ch = channelAt(svcType, svcNum);
  // Returns 0 for a missing service or a null info, leaving info untouched.
  if (ch == nullptr || info == nullptr) return 0;
  std::memset(info, 0, sizeof *info);
  copyField(info->chName, sizeof info->chName, ch->name);
  const auto& sats = state().satellites;
  // satName stays zeroed when satIndex is outside the satellite table.
  if (static_cast<std::size_t>(ch->satIndex) < sats.size())
    copyField(info->satName, sizeof info->satName, sats[ch->satIndex].name);
  info->satIdx = static_cast<word>(ch->satIndex);
  info->orgNetId = ch->onid;
  info->tsId = ch->tsid;
  info->svcId = ch->sid;
  info->logicalChNum = static_cast<word>(ch->lcn);
  // PIDs come from the service number: TV service 2 gets PMT 0x102, video 0x202 and audio 0x302,
  // with PCR on the video PID; radio services have no video and take PCR from audio.
  info->pmtPid = static_cast<word>(0x100 + svcNum);
  info->videoPid = svcType == kSvcTv ? static_cast<word>(0x200 + svcNum) : 0;
  info->audioPid = static_cast<word>(0x300 + svcNum);
  info->pcrPid = svcType == kSvcTv ? info->videoPid : info->audioPid;
  info->svcType = static_cast<byte>(svcType);
  return 1;
}

int TAP_Channel_GetTotalNum(int* nTvSvc, int* nRadioSvc) {
  if (nTvSvc != nullptr) *nTvSvc = channelCount(kSvcTv);
  if (nRadioSvc != nullptr) *nRadioSvc = channelCount(kSvcRadio);
  // Always succeeds; a null pointer just skips that count.
  return 1;
}

int TAP_Channel_GetCurrent(int* svcType, int* svcNum) {
  const ChannelState& s = state();
  const bool tuned = s.currentType >= 0;
  // With nothing tuned, both outputs are 0 and the call returns 0.
  if (svcType != nullptr) *svcType = tuned ? s.currentType : 0;
  if (svcNum != nullptr) *svcNum = tuned ? s.currentNumber : 0;
  return tuned ? 1 : 0;
}

}  // extern "C"
