// Remote-control key names as scenarios write them ("Info", "Ok", "0", "Red").
#pragma once

#include <string>

#include "platform/tap_types.h"

namespace sim {

/// The key code (0x10000 + number) of a key name, or 0 when unknown.
dword keyCodeByName(const std::string& name);
/// The name of a key code, or its number in hex.
std::string keyName(dword code);

}  // namespace sim
