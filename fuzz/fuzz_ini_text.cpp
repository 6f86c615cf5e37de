// The INI engine, the reader of "Evlogue.ini", "DST.ini", the language files
// and "Logos.lil", on any text opened from memory: every get and set must
// match a plain model of the engine and the text must stay inside its buffer.
// Nothing here touches a file, so the receiver is prepared once and each
// input runs at the engine's own speed; closing the text must give back every
// byte it took. (fuzz_ini runs the same steps, saves the result and loads the
// settings from a file, end to end.)
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "fuzz/ini_model.h"
#include "sim/arena.h"
#include "support/ini.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzReceiverOnce();
  const std::size_t before = sim::arenaUsed();
  FuzzedDataProvider in(data, size);
  ini_model::openAndEdit(in);
  INICloseFile();
  ini_model::check(INIBuffer == nullptr && sim::arenaUsed() == before);
  return 0;
}
