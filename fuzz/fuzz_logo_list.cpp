// "Logos.lil" and an addition file with any bytes: every addition line must be
// judged as a plain model judges it, the merge must keep the list readable,
// and a lookup by channel ID through the list must end without harm.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "fuzz/logo_line_model.h"
#include "logos/logo_list.h"
#include "logos/logo_manager.h"

namespace {

constexpr char kLogos[] = "/mnt/hd/ProgramFiles/Settings/Logos/";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzReceiverInput input;
  FuzzedDataProvider in(data, size);
  const std::uint64_t channelId = in.ConsumeIntegral<std::uint64_t>();
  const std::string list = in.ConsumeRandomLengthString(4096);
  const std::string additions = in.ConsumeRemainingBytesAsString();

  logo_line_model::checkAdditionLines(additions);

  fuzzPutFile(std::string(kLogos) + "Logos.lil", list);
  fuzzPutFile(std::string(kLogos) + "lil.add", additions);
  LogoManager_Initialize(nullptr);
  LogoManager_GetLogoByChannelID(channelId, 4, 0, 1);
  LogoManager_Cleanup();
  return 0;
}
