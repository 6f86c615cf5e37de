// The check of fuzz_epg_copy and fuzz_epg_entry: arbitrary bytes as one
// firmware EPG entry with its text block and extended text, copied into an
// EPGInfo. The entry is a heap block of exactly the
// entry size; the texts sit below 4 GiB (the entry reaches them through
// 32-bit words) right in front of an inaccessible page, so that reading one
// byte past what the firmware provides stops the run. Besides crashes it
// stops on a broken promise: a text field without its terminating NUL, a
// length that is not the field's, bytes in use past the text length.
//
// Input: byte 0 chooses the entry size (68 + low four bits; bit 7: size not
// measured yet; bit 6: no text block; bit 5: no extended text), then the
// entry's bytes, a 16-bit length and that many bytes of the text block, and
// the rest as the extended text (the entry's length field says how much of
// it the firmware offers).
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "capture/epg_info.h"
#include "platform/tap_types.h"

#ifndef MAP_32BIT
#define MAP_32BIT 0
#endif

namespace epg_copy_check {

inline void require(bool promise) {
  if (!promise) std::abort();
}

// `size` bytes below 4 GiB that end where an inaccessible page begins.
class GuardedBytes {
 public:
  explicit GuardedBytes(std::size_t size) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    length_ = (size + page - 1) / page * page + page;
    void* p = mmap(nullptr, length_, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
    require(p != MAP_FAILED &&
            std::uint64_t{reinterpret_cast<std::uintptr_t>(p)} + length_ <= (1ull << 32));
    base_ = static_cast<std::uint8_t*>(p);
    require(mprotect(base_ + length_ - page, page, PROT_NONE) == 0);
    data_ = base_ + length_ - page - size;
  }
  ~GuardedBytes() { munmap(base_, length_); }
  GuardedBytes(const GuardedBytes&) = delete;
  GuardedBytes& operator=(const GuardedBytes&) = delete;

  std::uint8_t* data() { return data_; }

 private:
  std::uint8_t* base_ = nullptr;
  std::uint8_t* data_ = nullptr;
  std::size_t length_ = 0;
};

// Reads up to `n` input bytes into `out` (the rest stays zero).
inline void take(const std::uint8_t*& data, std::size_t& size, void* out, std::size_t n) {
  const std::size_t k = n < size ? n : size;
  std::memcpy(out, data, k);
  data += k;
  size -= k;
}

inline void checkText(const char* field, std::size_t fieldSize, std::size_t length) {
  const void* nul = std::memchr(field, '\0', fieldSize);
  require(nul != nullptr);
  require(static_cast<const char*>(nul) - field == static_cast<std::ptrdiff_t>(length));
}

}  // namespace epg_copy_check

/// Runs one input through EPGInfo_CopyData and stops the run on a broken promise.
inline void checkEpgCopy(const std::uint8_t* data, std::size_t size) {
  using namespace epg_copy_check;
  if (size == 0) return;
  const std::uint8_t mode = data[0];
  data++;
  size--;
  const std::size_t entrySize = 68 + (mode & 0x0F);
  EPGInfoStructSize = (mode & 0x80) ? 0 : static_cast<dword>(entrySize);

  std::unique_ptr<std::uint8_t[]> entry(new std::uint8_t[entrySize]());
  take(data, size, entry.get(), entrySize);
  EPGFirmwareEntry head;  // the fields up to citid, for the harness's own use
  std::memcpy(&head, entry.get(), kEPGEntryShortest);

  // Text block: the name (at least its stated length), the description and
  // its NUL; a description that starts with a 0x10 selector keeps the
  // selector's three bytes whole, as the firmware stores it.
  std::uint16_t blockLength = 0;
  take(data, size, &blockLength, sizeof blockLength);
  std::size_t given = blockLength < size ? blockLength : size;
  std::size_t block = given > head.nameLength ? given : head.nameLength;
  block += 1;
  if (block - 1 > head.nameLength && data[head.nameLength] == 0x10) block += 2;
  GuardedBytes textBlock(block);
  std::memset(textBlock.data(), 0, block);
  take(data, size, textBlock.data(), given);

  // Extended text: exactly as long as the entry says.
  GuardedBytes extText(head.extTextLength);
  std::memset(extText.data(), 0, head.extTextLength);
  take(data, size, extText.data(), head.extTextLength);

  head.textBlock = (mode & 0x40) ? 0 : ptrToWord(textBlock.data());
  head.extText = (mode & 0x20) ? 0 : ptrToWord(extText.data());
  std::memcpy(entry.get() + offsetof(EPGFirmwareEntry, textBlock), &head.textBlock, 4);
  std::memcpy(entry.get() + offsetof(EPGFirmwareEntry, extText), &head.extText, 4);

  static EPGInfo info;
  std::memset(&info, 0xAB, sizeof info);
  EPGInfo_CopyData(entry.get(), &info, 0x12345678, 0x9ABCDEF0, -60);

  require(info.starttime == 0x12345678 && info.endtime == 0x9ABCDEF0 && info.timezone == -60);
  checkText(info.name, sizeof info.name, info.namelength);
  checkText(info.description, sizeof info.description, info.descriptionlength);
  require(info.lang[3] == '\0');
  require(info.textlength < sizeof info.text);
  require(info.textlength <= head.extTextLength);
  for (std::size_t i = info.textlength; i < sizeof info.text; i++) require(info.text[i] == '\0');
  if (head.extText != 0) require(std::memcmp(info.text, extText.data(), info.textlength) == 0);
  if (EPGInfoStructSize < 69) require(info.genre == 0);
}
