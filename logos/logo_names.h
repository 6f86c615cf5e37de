// Logo names, channel IDs and the logo folders.
#pragma once

#include <cstdint>

#include "platform/tap_types.h"

/// The logos' home, a firmware path.
constexpr char kLogoFolder[] = "/ProgramFiles/Settings/Logos";
/// The same as a Linux path.
constexpr char kLogoFolderLinux[] = "/mnt/hd/ProgramFiles/Settings/Logos";
/// Number of visual styles (style folders) and screen aspects.
constexpr int kLogoStyles = 9;
constexpr int kLogoAspects = 2;
/// Number of logo sizes, by file extension ".qtl", ".ibl", ".qsl".
constexpr int kLogoSizes = 3;

/// The 64-bit channel ID: satellite position, network, transport stream and
/// service, 16 bits each, from the most significant end.
std::uint64_t LogoManager_CalculateChannelID(word satPosition, word networkId, word tsId,
                                             word serviceId);

/// The logo name of a channel: its letters and digits in lower case, "+" kept,
/// the umlauts a, o, u spelled "ae", "oe", "ue". Static buffer (at most 255
/// characters), overwritten by the next call; empty for null.
const char* LogoManager_ChannelNameToLogoName(const char* channelName);

/// The firmware folder of a style and aspect, e.g.
/// "/ProgramFiles/Settings/Logos/trans-black/169". Static buffer; empty for a
/// style or aspect out of range.
const char* LogoManager_GetDirectory(int style, int aspect);

/// The style folder's name ("3pg" ... "trans-qtgrey"); null out of range.
const char* logoStyleName(int style);

/// The logo size an extension stands for (".qtl" 0, ".ibl" 1, ".qsl" 2, any
/// case); -1 for any other name.
int logoSizeOfFileName(const char* fileName);
