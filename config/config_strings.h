// The settings' option texts, as the configuration screen shows them and the
// settings log writes them, in the receiver's language.
#pragma once

constexpr int kConfigStringSize = 64;
constexpr int kConfigLines = 17;  ///< one menu line per setting

extern char mStrScan[kConfigStringSize], mStrHouse[kConfigStringSize],
    mStrLogging[kConfigStringSize], mStrActivation[kConfigStringSize], mStrIcons[kConfigStringSize],
    mStrFont[kConfigStringSize], mStrBorderTop[kConfigStringSize],
    mStrBorderBottom[kConfigStringSize], mStrBorderLeft[kConfigStringSize],
    mStrBorderRight[kConfigStringSize], mStrProgressFormat[kConfigStringSize],
    mStrProgressType[kConfigStringSize], mStrTimeFormat[kConfigStringSize],
    mStrEPGDescriptions[kConfigStringSize], mStrAutoArchive[kConfigStringSize],
    mStrHideThumbnails[kConfigStringSize], mStrDisplayLogos[kConfigStringSize];

/// The option text of each line, in line order.
extern char* const gConfigStrings[kConfigLines];

/// Rebuilds the 17 option texts from the settings; with `refresh` non-zero
/// also puts them into menu lines 0-16 and redraws the menu.
void updateConfigStrings(int refresh);

/// Logs the option texts at level 3, one line each ("  Scanning frequency = %s." ...);
/// `saving` names the last line "  Display Logos" instead of "  DisplayLogos".
void logConfigStrings(int saving);
