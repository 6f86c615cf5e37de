// The loader's program-wide inputs and results live in playback_state.cpp
// (declared in playback/loader.h and loader_internal.h).
#pragma once

/// Releases a held set and puts the loader's state back to its load-time
/// values (a fresh plug-in).
void resetPlaybackLoader();

/// Puts the playback's state back to a fresh load.
void resetPlaybackState();
