// Clock times as the overlay shows them, following the "TimeFormat" setting.
#pragma once

#include "platform/tap_types.h"

/// The clock time of the dword time `time` for display: "13:05" or, with the
/// 12-hour "Time Format" setting, "1:05" and the localised pm suffix. Static
/// buffer, overwritten by the next call.
const char* timeFormat(dword time);
