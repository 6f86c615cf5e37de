// An EVLG file or archive block as every reader checks it: any bytes must give
// one of the validation outcomes, and "valid" only for a file that holds whole
// records with the magic on the first and last one and the current version.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "capture/event_record.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzReceiverOnce();  // a function of its input alone
  // A copy of exactly the input's size, so that a read past its end is caught.
  std::vector<std::uint8_t> file(data, data + size);
  const EvlgCheck check = evlgValidate(file.empty() ? nullptr : file.data(), file.size());
  switch (check) {
    case kEvlgValid: {
      if (size == 0 || size % kEvlgRecordSize != 0) std::abort();
      const std::size_t last = size - kEvlgRecordSize;
      if (std::memcmp(data, kEvlgMagic, 4) != 0 || std::memcmp(data + last, kEvlgMagic, 4) != 0)
        std::abort();
      EventRecord first;
      std::memcpy(&first, data, sizeof first);
      if (first.database_version != kEvlgVersion) std::abort();
      break;
    }
    case kEvlgInvalidSize:
      if (size % kEvlgRecordSize == 0) std::abort();
      break;
    case kEvlgEmpty:
      if (size != 0) std::abort();
      break;
    case kEvlgCorrupted:
    case kEvlgUnsupportedVersion:
      if (size == 0 || size % kEvlgRecordSize != 0) std::abort();
      break;
    default: std::abort();
  }
  return 0;
}
