// Who the plug-in is: its identifier and version.
#pragma once

#include "platform/tap_types.h"

/// The plug-in identifier, also the command word of the inter-plug-in protocol.
constexpr dword kEvlogueTapId = 0x45564C0A;
constexpr const char kEvlogueVersion[] = "1.2a";
