// The Unicode font loader with any bytes as the file: a file it accepts has
// every glyph inside it, measuring and drawing read only there, and freeing
// the font returns every byte it took.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fonts/fmuc_font.h"
#include "fuzz/fuzz_support.h"
#include "platform/tap_api.h"
#include "sim/arena.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzReceiverInput input;
  // Just large enough for the texts drawn below, so that clearing it costs
  // little; glyphs reaching past it exercise the clipping.
  const word region = TAP_Osd_Create(0, 0, 240, 40, 0, OSD_Flag_MemRgn);
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  fuzzPutFile(std::string(kFontFolder) + "fuzz.ufnt", bytes);

  const std::size_t before = sim::arenaUsed();
  tFontDataUC font;
  if (FMUC_LoadFontFile("fuzz.ufnt", &font) == 0) {
    check(font.defs == nullptr && font.cache == nullptr && font.file == -1);
    check(sim::arenaUsed() == before);
    return 0;
  }
  check(size >= 8 + 12 * static_cast<std::uint64_t>(font.count));
  for (dword i = 0; i < font.count; i++)
    check(font.defs[i].offset +
              static_cast<std::uint64_t>(font.defs[i].width) * font.defs[i].height <=
          size);
  // Text from the file's first code points, and some that may be missing.
  const char* texts[] = {"A\xC3\xA9\xCE\xA9\xD0\xB6 !", "\x01\xC2\x85\xE2\x82\xAC\xF0\x9F\x98\x80"};
  for (const char* text : texts) {
    const int width = FMUC_GetStringWidth(text, &font);
    check(width >= 0);
    FMUC_GetStringHeight(text, &font);
    for (byte dots = 0; dots < 3; dots++)
      FMUC_PutStringAA(region, 10, 10, 200, text, 0xFFFFFFFF, dots == 1 ? 0xFF000000 : 0, &font,
                       dots, dots, 1.0f);
  }
  for (dword i = 0; i < font.count && i < 64; i++) FMUC_GetGlyph(&font, font.defs[i].codePoint);
  FMUC_FreeFontFile(&font);
  check(sim::arenaUsed() == before);
  return 0;
}
