// The receiver's OSD language and everything loaded for it at start-up: the
// interface strings, the day, month and separator texts, the parental-rating
// labels and the genre descriptions.
#pragma once

#include "config/genre.h"
#include "config/lang_defaults.h"
#include "config/lang_file.h"
#include "config/language_strings.h"
#include "config/parental.h"

/// OSD language numbers 0 to 19 have a two-letter code.
constexpr int kLangCodeCount = 20;

/// The ISO 639-1 code of OSD language `number` ("en" for 0, ...); null from 20 on.
const char* iso639_1(int number);

/// Loads "Evlogue.lng" (falling back to its English keys, logging 1 "Language
/// file not found - default to English" without it), fills the day, month and
/// separator texts, the parental labels and the genre descriptions.
void initialiseLanguage();
