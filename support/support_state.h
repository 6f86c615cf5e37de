// The support library's program-wide state. Each piece stays private to the file
// that uses it (dirstack, firmware_dat, charset, recfiles, ini, dst, inf_data_file);
// its reset is declared here and called by resetSupportState.
#pragma once

/// Forgets the saved directories and the learnt success value (fresh plug-in).
void resetDirStack();
/// Forgets the loaded image and the cached answers (fresh plug-in).
void resetFirmwareDat();
/// Forgets the kept answer of isUTFToppy (a fresh plug-in).
void resetUTFToppy();
/// Forgets the learnt extension and slot count (fresh plug-in).
void resetRecFiles();
/// Forgets the state without freeing (a fresh plug-in, whose memory is gone).
void resetINI();
/// Forgets the chosen rule and the saved transitions (fresh plug-in).
void resetDST();
/// Closes a file left open (a fresh plug-in).
void resetInfData();

/// Puts all of the support library's state back to a fresh load.
void resetSupportState();
