// Programme-genre descriptions: the DVB content classification indexed by a
// content byte (level 1 in the high nibble), and the short Australian list
// indexed by level 1 alone; from "epg-genre-descriptions.lng" in the OSD
// language or built in.
#pragma once

#include "platform/tap_types.h"

/// Size of a description (at most 127 characters).
constexpr int kGenreTextSize = 128;

extern char gGenreDescription[256][kGenreTextSize];
extern char gGenreDescriptionAU[16][kGenreTextSize];

/// Sets the built-in texts, then reads keys "%s_%02X" (code, index) and
/// "%s_au_%02X" (code, level 1 x 16) of "epg-genre-descriptions.lng" from
/// "/ProgramFiles/Settings" or the INI search folders.
void loadGenre();

/// Copies the text of a record's `genre` byte (content nibbles swapped: level 1
/// low) into `destination` (kGenreTextSize bytes) and returns destination.
/// mode 2: the Australian text; 0: the Australian text on an Australian
/// receiver (`auFlag`) for `sourceFlag` 0; otherwise the standard text.
char* FindGenreDescription(int auFlag, int mode, byte genre, byte sourceFlag, char* destination);

/// The built-in texts (fresh plug-in).
void resetGenre();
