// The identification blocks the firmware's loader reads from the plug-in file,
// each in a section of its own, and the loader's initialisation entry.
#include <cstddef>

#include "core/plugin_id.h"
#include "platform/tap_ident_blocks.h"
#include "spine/tap_entry.h"

namespace {

// A block's bytes: its text, padded with NULs to the block's size.
template <std::size_t Size>
struct IdentBytes {
  char bytes[Size];
};

template <std::size_t Size, std::size_t TextSize>
constexpr IdentBytes<Size> identBytes(const char (&text)[TextSize]) {
  static_assert(TextSize - 1 <= Size, "an identification text longer than its block");
  IdentBytes<Size> block{};
  for (std::size_t i = 0; i + 1 < TextSize; i++) block.bytes[i] = text[i];
  return block;
}

// AddressSanitizer pads every global it watches with a redzone, in the same
// section: a block must stay unwatched to keep its size (the sanitizer and
// fuzz builds load the plug-in too). GCC leaves globals with a section of
// their own alone; clang needs telling.
#if defined(__clang__)
#define EVLOGUE_IDENT_UNWATCHED __attribute__((no_sanitize("address")))
#else
#define EVLOGUE_IDENT_UNWATCHED
#endif

// Each block in the section and of the size the table gives, holding its text.
#define EVLOGUE_IDENT_DEFINE(index, sectionName, size, text)                                     \
  __attribute__((section(sectionName), used)) EVLOGUE_IDENT_UNWATCHED constexpr IdentBytes<size> \
      index##Block = identBytes<size>(text);
EVLOGUE_TAP_IDENT_BLOCKS(EVLOGUE_IDENT_DEFINE)
#undef EVLOGUE_IDENT_DEFINE

constexpr dword littleEndianWord(const char* bytes) {
  dword value = 0;
  for (int i = 3; i >= 0; i--) value = (value << 8) | static_cast<unsigned char>(bytes[i]);
  return value;
}

}  // namespace

// The id block is the plug-in's id, least significant byte first.
static_assert(sizeof kIdentIdBlock == sizeof(dword) &&
              littleEndianWord(kIdentIdBlock.bytes) == kEvlogueTapId);

extern "C" {

__attribute__((visibility("default"))) void __TAP_Init_(void** entries) {
  entries[0] = reinterpret_cast<void*>(&TAP_Main);
  entries[1] = reinterpret_cast<void*>(&TAP_EventHandler);
}

}  // extern "C"
