// A firmware description image of any bytes, in memory, read as the plug-in
// reads the file it loaded: either refused, or records that are whole and lie
// inside the image, each of which the model search can read. The receiver is
// prepared once. (fuzz_firmware_dat has the plug-in load such a file from the
// disk and look its model up, end to end.)
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "support/firmware_dat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzReceiverOnce();
  const std::vector<byte> image(data, data + size);  // a block of exactly the file's size
  const byte* first = nullptr;
  const byte* end = nullptr;
  if (!FirmwareDatRecords(image.data(), static_cast<dword>(image.size()), &first, &end)) return 0;
  if (first != image.data() + kFirmwareDatHeaderSize || end < first ||
      end > image.data() + image.size() || (end - first) % kFirmwareDatRecordSize != 0)
    std::abort();
  // Every field the plug-in reads of a record, through a volatile so that the
  // reads stay in the optimised build: one past the image stops the run.
  volatile dword seen = 0;
  for (const byte* record = first; record < end; record += kFirmwareDatRecordSize)
    seen = readU16(record + kFirmwareDatModelId) + readU32(record + kFirmwareDatSystemType) +
           readU32(record + kFirmwareDatRemoteType) + readU32(record + kFirmwareDatRecSlots) +
           record[kFirmwareDatRecExtension];
  (void)seen;
  return 0;
}
