// "Logos.lil": which logo each channel has, lines "%16.16llx=name" in the INI
// text format. Built from the receiver's services, extended by "add" files.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr char kLogoListName[] = "Logos.lil";

/// Appends every TV and radio service of the receiver that the list lacks,
/// under a dated comment line; reports (5, number added), or (-1, 3) when the
/// list cannot be written. The list is created when missing.
void LogoManager_UpdateLIL();

/// Merges the addition file `fileName` of the logo folder into the list.
/// 1 when the list was saved.
int logoListMergeAdditions(const char* fileName);

/// One line of an addition file: "0x", 16 hex digits, "=" and the logo name.
/// 1 with the lower-cased key (17 bytes) and value (`valueSize` bytes, cut)
/// when the line has that form; 0 otherwise.
int logoListParseLine(const char* line, std::size_t length, char* key, char* value,
                      std::size_t valueSize);
