// The identification blocks the firmware's loader reads from a plug-in file:
// each a section of its own, of a fixed size. The one table of them, used by
// the plug-in (spine/tap_ident.cpp), the simulator's loader (sim/plugin.cpp)
// and scripts/check-receiver-tap.sh, which reads the IDENT_BLOCK lines below.
#pragma once

#include <cstddef>
#include <string_view>

// IDENT_BLOCK(index, section, size), in file order.
#define EVLOGUE_TAP_IDENT_BLOCKS(IDENT_BLOCK)                    \
  IDENT_BLOCK(kIdentHeader, "._tap_header", 32)                  \
  IDENT_BLOCK(kIdentId, "._tap_id", 4)                           \
  IDENT_BLOCK(kIdentProgramName, "._tap_program_name", 64)       \
  IDENT_BLOCK(kIdentProgramVersion, "._tap_program_version", 64) \
  IDENT_BLOCK(kIdentAuthorName, "._tap_author_name", 64)         \
  IDENT_BLOCK(kIdentDescription, "._tap_description", 128)       \
  IDENT_BLOCK(kIdentEtcInfo, "._tap_etcinfo", 64)

struct TapIdentBlock {
  const char* section;
  std::size_t size;
};

#define EVLOGUE_IDENT_INDEX(index, section, size) index,
enum TapIdentBlockIndex : int { EVLOGUE_TAP_IDENT_BLOCKS(EVLOGUE_IDENT_INDEX) kIdentBlockCount };
#undef EVLOGUE_IDENT_INDEX

#define EVLOGUE_IDENT_ENTRY(index, section, size) {section, size},
inline constexpr TapIdentBlock kTapIdentBlocks[kIdentBlockCount] = {
    EVLOGUE_TAP_IDENT_BLOCKS(EVLOGUE_IDENT_ENTRY)};
#undef EVLOGUE_IDENT_ENTRY

/// True when block `index` lives in `section` (for checks at compile time).
constexpr bool identBlockIn(TapIdentBlockIndex index, std::string_view section) {
  return section == kTapIdentBlocks[index].section;
}
