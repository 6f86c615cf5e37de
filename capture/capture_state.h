// The capture's program-wide state: the EPG access (epg_info.cpp) and the slot
// tables of the recording monitor (recording_monitor.cpp), private to their files.
#pragma once

/// Forgets the measured entry size and clears EPGData and the filter (fresh plug-in).
void resetEPGInfo();
/// Puts the slot tables back to their load-time contents, all zero (fresh plug-in).
void resetRecordingMonitor();

/// Puts the capture's state back to a fresh load.
void resetCaptureState();
