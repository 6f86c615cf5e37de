// The logo manager's program-wide state (logos_state.cpp, declared in
// logos/logo_manager.h).
#pragma once

/// Forgets the state without freeing (a fresh plug-in, whose memory is gone).
void resetLogoManager();

/// Puts the logos' state back to a fresh load.
void resetLogosState();
