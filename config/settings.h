// The user's settings, program-wide, with their start values.
#pragma once

extern int mValScan;             ///< "ScanningFrequency" 0-9
extern int mValHouse;            ///< "HousekeepingFrequency" 0-5
extern int mValLogging;          ///< "LoggingLevel" 0-4
extern int mValActivation;       ///< "ActivationSequence" 0 immediate, 1 second press
extern int mValIcons;            ///< "HideRecordIcons" 0-2
extern int mValFont;             ///< "FontSize" 0-3
extern int mValBorderTop;        ///< "BorderTop" 0-50
extern int mValBorderBottom;     ///< "BorderBottom" 0-50
extern int mValBorderLeft;       ///< "BorderLeft" 0-50
extern int mValBorderRight;      ///< "BorderRight" 0-50
extern int mValProgressFormat;   ///< "ProgressFormat" 0-4
extern int mValProgressType;     ///< "ProgressType" 0-2
extern int mValTimeFormat;       ///< "TimeFormat" 0 24-hour, 1 12-hour
extern int mValEPGDescriptions;  ///< "EPGDescriptions" 0-2
extern int mValAutoArchive;      ///< "AutoArchive" 0-1
extern int mValHideThumbnails;   ///< "HideThumbnails" 0-1
extern int mValDisplayLogos;     ///< "DisplayLogos" 0-2

extern int gBlockFactor;  ///< bytes of a recording file per block

/// Sets the scheduler intervals mFreqScan and mFreqHouse (core/cron.h) from the
/// settings mValScan and mValHouse.
void calculateFreq();

/// Reads "Evlogue.ini" (from "/ProgramFiles/Settings/Evlogue" or the INI search
/// folders); keys that are missing or invalid get their defaults, values out of
/// range are clamped. Without a file the settings keep their start values (the
/// scanning, housekeeping and logging settings are reset first in any case).
/// Also sets gBlockFactor and the scheduler intervals.
void loadINISettings();

/// Writes all 17 settings into "/ProgramFiles/Settings/Evlogue/Evlogue.ini",
/// keeping the file's other lines.
void saveINISettings();
