// File names of recordings: taking them apart, making them unique, renaming a
// recording with its companion files, and repairing names the receiver
// cannot show. Every text buffer here holds kPathSize bytes (support/paths.h);
// longer results are cut, never overrun.
#pragma once

/// Splits `name` into its directory (up to and including the last "/"), base
/// name, extension (from the last "." on), the single-digit index of a "-1"
/// to "-9" suffix (else 0), whether it is a recording (".rec"/".mpg"), and,
/// when `isDeleted` is asked for, whether it ends in ".del" (which the base
/// then loses). ".inf"/".nav" after a recording extension are dropped. Every
/// out but `base` may be null; nothing is written for a null or empty name.
void SeparateFileNameComponents(const char* name, char* directory, char* base, char* extension,
                                int* index, int* isRec, int* isDeleted);

/// Changes `path` (any form) into the first of name, name-2, name-3, ... that
/// does not exist (an incoming index is dropped first, and counting starts
/// there). A recording's companion (".inf" or ".nav" behind ".rec" or ".mpg")
/// keeps that suffix behind the index. 1 when done; 0, with `path` unchanged,
/// when no free name fits.
int MakeUniqueFileName(char* path);

/// Renames `oldPath` to a unique form of `newPath`; a recording takes its
/// ".inf" and ".nav" along, but no file is replaced: a companion whose new name
/// is taken keeps its old one. 1 when the main rename succeeded.
int HDD_Rename(const char* oldPath, const char* newPath);

/// Gives the file `path` a name the receiver can show (legal characters, UTF-8
/// on a firmware that keeps names in UTF-8), unique in its folder, and writes
/// the new name back into `path`. 1 when the name was fine already or the file
/// was renamed; 0 when it is missing, in use, nothing legal is left of its
/// name, or the rename failed (`path` then keeps the old name).
int FixInvalidFileName(char* path);
