// "Logos.lil" and an addition file with any bytes: every addition line must be
// judged as a plain model judges it, the merge must keep the list readable,
// and a lookup by channel ID through the list must end without harm.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "logos/logo_list.h"
#include "logos/logo_manager.h"

namespace {

constexpr char kLogos[] = "/mnt/hd/ProgramFiles/Settings/Logos/";

void check(bool ok) {
  if (!ok) std::abort();
}

// The model: "0x" (either case of x), 16 hex digits, "=" as the 19th character.
bool modelAccepts(const std::string& line) {
  if (line.size() < 19 || line[0] != '0' || (line[1] != 'x' && line[1] != 'X') || line[18] != '=')
    return false;
  for (int i = 2; i < 18; i++)
    if (std::strchr("0123456789abcdefABCDEF", line[i]) == nullptr || line[i] == '\0') return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzReceiver();
  FuzzedDataProvider in(data, size);
  const std::uint64_t channelId = in.ConsumeIntegral<std::uint64_t>();
  const std::string list = in.ConsumeRandomLengthString(4096);
  const std::string additions = in.ConsumeRemainingBytesAsString();

  // Line by line as the merge reads them.
  for (std::size_t at = 0; at < additions.size();) {
    std::size_t end = additions.find('\n', at);
    if (end == std::string::npos) end = additions.size();
    const std::string line = additions.substr(at, end - at);
    char key[17];
    char value[64];
    const int ok = logoListParseLine(line.data(), line.size(), key, value, sizeof value);
    check(ok == (modelAccepts(line) ? 1 : 0));
    if (ok) {
      check(std::strlen(key) == 16 && std::strlen(value) < sizeof value);
      for (char c : std::string(key)) check(!(c >= 'A' && c <= 'Z'));
    }
    at = end + 1;
  }

  fuzzPutFile(std::string(kLogos) + "Logos.lil", list);
  fuzzPutFile(std::string(kLogos) + "lil.add", additions);
  LogoManager_Initialize(nullptr);
  LogoManager_GetLogoByChannelID(channelId, 4, 0, 1);
  LogoManager_Cleanup();
  return 0;
}
