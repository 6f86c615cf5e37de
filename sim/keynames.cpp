/*
 * Translates between the remote-control key names that scenarios write and the firmware's key
 * codes, in both directions, through one table searched in order. Names match regardless of case.
 * A name outside the table may still name a key by number as "key#N". When several names share a
 * code, as "Red" and "F1" do, the name listed first is the one returned.
 */
#include "sim/keynames.h"

#include <strings.h>

#include <cstdio>

#include "platform/keys.h"

namespace sim {
namespace {

struct KeyName {
  const char* name;
  dword code;
};

// Aliases share a code, so the order decides which name keyName reports: RKEY_F1 comes back as
// "Red" and RKEY_Option as "Option".
constexpr KeyName kKeys[] = {
    {"0", RKEY_0},
    {"1", RKEY_1},
    {"2", RKEY_2},
    {"3", RKEY_3},
    {"4", RKEY_4},
    {"5", RKEY_5},
    {"6", RKEY_6},
    {"7", RKEY_7},
    {"8", RKEY_8},
    {"9", RKEY_9},
    {"Power", RKEY_Power},
    {"Recall", RKEY_Recall},
    {"Mute", RKEY_Mute},
    {"Uhf", RKEY_Uhf},
    {"Left", RKEY_Left},
    {"Sleep", RKEY_Sleep},
    {"Easy", RKEY_Easy},
    {"Up", RKEY_Up},
    {"AudioTrk", RKEY_AudioTrk},
    {"Info", RKEY_Info},
    {"Right", RKEY_Right},
    {"Guide", RKEY_Guide},
    {"Exit", RKEY_Exit},
    {"TvRadio", RKEY_TvRadio},
    {"Pause", RKEY_Pause},
    {"Menu", RKEY_Menu},
    {"Down", RKEY_Down},
    {"Ok", RKEY_Ok},
    {"Fav", RKEY_Fav},
    {"Subt", RKEY_Subt},
    {"TvSat", RKEY_TvSat},
    {"Red", RKEY_F1},
    {"F1", RKEY_F1},
    {"Green", RKEY_F2},
    {"F2", RKEY_F2},
    {"Yellow", RKEY_F3},
    {"F3", RKEY_F3},
    {"Blue", RKEY_F4},
    {"F4", RKEY_F4},
    {"Teletext", RKEY_Teletext},
    {"Rewind", RKEY_Rewind},
    {"Play", RKEY_Play},
    {"Forward", RKEY_Forward},
    {"Slow", RKEY_Slow},
    {"Stop", RKEY_Stop},
    {"Record", RKEY_Record},
    {"Ab", RKEY_Ab},
    {"NewF1", RKEY_NewF1},
    {"Sat", RKEY_Sat},
    {"Prev", RKEY_Prev},
    {"PlayList", RKEY_PlayList},
    {"Next", RKEY_Next},
    {"VFormat", RKEY_VFormat},
    {"ChUp", RKEY_ChUp},
    {"ChDown", RKEY_ChDown},
    {"VolUp", RKEY_VolUp},
    {"VolDown", RKEY_VolDown},
    {"Option", RKEY_Option},
    {"White", RKEY_Option},
    {"M", RKEY_M},
};

}  // namespace

dword keyCodeByName(const std::string& name) {
  for (const KeyName& key : kKeys)
    if (strcasecmp(key.name, name.c_str()) == 0) return key.code;
  // Any key by number: "key#37".
  unsigned number = 0;
  // Only numbers 0 to 100 are taken: "key#37" gives 0x10025, and "key#101" gives 0, the same as an
  // unknown name. Unlike table names, the "key#" prefix is matched with its case.
  if (std::sscanf(name.c_str(), "key#%u", &number) == 1 && number <= 100) return 0x10000 + number;
  return 0;
}

std::string keyName(dword code) {
  for (const KeyName& key : kKeys)
    if (key.code == code) return key.name;
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", code);
  return text;
}

}  // namespace sim
