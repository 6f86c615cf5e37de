// Recordings as files: the receiver's recording extension, its recorder slots
// and the files they write, and whether a file is being played or recorded.
#pragma once

#include "platform/tap_records.h"

/// Most recorder slots the plug-in looks at (its slot tables have this many).
constexpr int kMaxRecSlots = 8;

/// The receiver's recording extension, ".rec" or ".mpg" (".rec" when the
/// firmware description does not say). Learnt once per run.
const char* GetRecExtension();

/// Number of recorder slots of this receiver model (2 when the firmware
/// description does not say, at most kMaxRecSlots). Learnt once per run.
int HDD_NumberOfRECSlots();

/// The three file objects of recorder slot `slot` (low 8 bits) in the non-null
/// outs; 1 when the slot exists and the firmware's table was found, else 0
/// with the outs set to null. The first is the slot's recording file.
int HDD_GetRecSlotFiles(int slot, TYPE_File** first, TYPE_File** second, TYPE_File** third);

/// 1 when `name` is not empty and ends in ".rec" or ".mpg".
int HDD_isRecFileName(const char* name);

/// 0 not in use; 1 being played; 2 being played as time-shift (play mode 5);
/// 3 + n being recorded by recorder slot n.
int HDD_isFileInUse(const char* path);
