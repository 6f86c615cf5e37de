// The identification blocks the firmware's loader reads from a plug-in file:
// each a section of its own, of a fixed size. The one table of them, used by
// the plug-in (spine/tap_ident.cpp), the simulator's loader (sim/plugin.cpp)
// and scripts/check-receiver-tap.sh, which reads the IDENT_BLOCK entries below
// (so a text holds no double quote and no closing parenthesis).
#pragma once

#include <cstddef>

// IDENT_BLOCK(index, section, size, text), in file order. `text` is what the
// block holds, padded with NULs to `size` (the id block: the plug-in id's four
// bytes, least significant first).
#define EVLOGUE_TAP_IDENT_BLOCKS(IDENT_BLOCK)                                      \
  IDENT_BLOCK(kIdentHeader, "._tap_header", 32, "TFAPMIPS\x10\x00\x00\x00")        \
  IDENT_BLOCK(kIdentId, "._tap_id", 4, "\x0a\x4c\x56\x45")                         \
  IDENT_BLOCK(kIdentProgramName, "._tap_program_name", 64, "Evlogue 1.2a")         \
  IDENT_BLOCK(kIdentProgramVersion, "._tap_program_version", 64, "1.2a")           \
  IDENT_BLOCK(kIdentAuthorName, "._tap_author_name", 64, "The Evlogue developers") \
  IDENT_BLOCK(kIdentDescription, "._tap_description", 128,                         \
              "Save EPG information for all recorded programmes.")                 \
  IDENT_BLOCK(kIdentEtcInfo, "._tap_etcinfo", 64, "Mar 31 2015")

struct TapIdentBlock {
  const char* section;
  std::size_t size;
};

#define EVLOGUE_IDENT_INDEX(index, section, size, text) index,
enum TapIdentBlockIndex : int { EVLOGUE_TAP_IDENT_BLOCKS(EVLOGUE_IDENT_INDEX) kIdentBlockCount };
#undef EVLOGUE_IDENT_INDEX

#define EVLOGUE_IDENT_ENTRY(index, section, size, text) {section, size},
inline constexpr TapIdentBlock kTapIdentBlocks[kIdentBlockCount] = {
    EVLOGUE_TAP_IDENT_BLOCKS(EVLOGUE_IDENT_ENTRY)};
#undef EVLOGUE_IDENT_ENTRY
