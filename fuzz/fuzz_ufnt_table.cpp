// A Unicode font file of any bytes, read in memory as the font loader reads
// it: the header against the file's size, then the glyph table, each from a
// heap block of exactly its size. A table that is taken has every glyph
// inside the file, and the glyph search finds exactly the code points the
// table holds. The receiver is prepared once; a damaged table's log line is
// removed again so the disk does not grow. (fuzz_ufnt loads such a file from
// the disk, measures and draws with it, end to end.)
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fonts/fmuc_font.h"
#include "fuzz/fuzz_support.h"
#include "sim/disk.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzReceiverOnce();
  if (size < 8) return 0;  // the loader reads no header then
  const std::vector<byte> header(data, data + 8);
  dword count = 0;
  if (FMUC_CheckHeader(header.data(), size, &count) != kFMUCHeaderFine) return 0;
  fuzzCheck(8 + static_cast<std::uint64_t>(count) * 12 <= size);
  std::vector<tGlyphDefUC> defs(count);
  if (count > 0) std::memcpy(defs.data(), data + 8, static_cast<std::size_t>(count) * 12);
  if (!FMUC_DecodeGlyphDefs(defs.data(), count, size, "fuzz.ufnt")) {
    std::remove(sim::hostPath("/mnt/hd/ProgramFiles/Settings/QZLib.log").c_str());
    return 0;
  }
  for (const tGlyphDefUC& def : defs)
    fuzzCheck(def.offset + static_cast<std::uint64_t>(def.width) * def.height <= size);

  tFontDataUC font{-1, count, defs.data(), nullptr, "fuzz.ufnt"};
  const dword probes[] = {count > 0 ? defs[0].codePoint : 0,
                          count > 0 ? defs[count / 2].codePoint : 0,
                          count > 0 ? defs[count - 1].codePoint : 0,
                          0x41,
                          0x20AC,
                          0xFFFFFFFF};
  for (dword codePoint : probes) {
    const tGlyphDefUC* found = FMUC_FindGlyph(&font, codePoint);
    bool present = false;
    for (const tGlyphDefUC& def : defs) present = present || def.codePoint == codePoint;
    fuzzCheck((found != nullptr) == present);
    fuzzCheck(found == nullptr || (found >= defs.data() && found < defs.data() + count &&
                                   found->codePoint == codePoint));
  }
  return 0;
}
