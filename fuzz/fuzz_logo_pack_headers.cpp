// The member headers of a logo pack (tar blocks of 512 bytes) of any bytes,
// in memory: every block reads as the end, as damaged or as a member whose
// name ends inside its field, and a member's place in the logo folder, made
// into a buffer of any size, is either refused or stays inside the folder: not
// absolute, no "." or ".." part, no empty part, within the buffer. The
// receiver is prepared once. (fuzz_logo_pack unpacks such archives from the
// disk, end to end.)
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "logos/logo_pack.h"

namespace {

constexpr std::size_t kBlock = 512;

// A place inside the folder: parts separated by single "/", none "." or "..".
bool staysInside(const std::string& place) {
  if (place.empty() || place.front() == '/' || place.back() == '/') return false;
  std::size_t at = 0;
  while (at <= place.size()) {
    std::size_t end = place.find('/', at);
    if (end == std::string::npos) end = place.size();
    const std::string part = place.substr(at, end - at);
    if (part.empty() || part == "." || part == "..") return false;
    at = end + 1;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzReceiverOnce();
  FuzzedDataProvider in(data, size);
  const std::size_t placeSize = in.ConsumeIntegralInRange<std::size_t>(1, 300);
  const std::string bytes = in.ConsumeRemainingBytesAsString();
  for (std::size_t at = 0; at < bytes.size(); at += kBlock) {
    std::vector<byte> block(kBlock, 0);
    std::memcpy(block.data(), bytes.data() + at, std::min(kBlock, bytes.size() - at));
    LogoPackHeader header;
    std::memset(&header, 0xA5, sizeof header);
    const int kind = logoPackReadHeader(block.data(), &header);
    fuzzCheck(kind == kLogoPackEnd || kind == kLogoPackDamaged || kind == kLogoPackMember);
    if (kind != kLogoPackMember) continue;
    fuzzCheck(std::memchr(header.name, '\0', sizeof header.name) != nullptr);
    std::vector<char> place(placeSize);
    if (logoPackMemberPath(header.name, place.data(), place.size()) == 1) {
      fuzzCheck(std::memchr(place.data(), '\0', place.size()) != nullptr);
      fuzzCheck(staysInside(place.data()));
    }
  }
  return 0;
}
