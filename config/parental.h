// Parental-rating labels, indexed by a record's parental byte (0 to 21), from
// "epg-parental.lng" in the OSD language or built in.
#pragma once

/// Number of labels; the overlay shows a rating from 22 on as its number.
constexpr int kParentalCount = 22;
/// Size of a label (at most 15 characters).
constexpr int kParentalLabelSize = 16;

extern char gParental[kParentalCount][kParentalLabelSize];

/// Sets the built-in labels, then reads keys "%s_%03d" (code, rating) of
/// "epg-parental.lng" from "/ProgramFiles/Settings" or the INI search folders.
void loadParental();

/// The built-in labels (fresh plug-in).
void resetParental();
