// A recording's .inf whose block chain came from anywhere: arbitrary bytes
// behind the firmware's 512,000 bytes, looked up, read, deleted and replaced
// under a name taken from the input. A small model of the chain rules checks
// every lookup; a block just stored must read back byte for byte and be the
// last thing in the file; no memory may be left behind.
//
// Input: mode byte (bit 0: no firmware data, so the file is shorter than
// 512,000 bytes), name length (0-63) and name, payload length and payload for
// the replacement, then the bytes behind the firmware data.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_reader.h"
#include "fuzz/fuzz_support.h"
#include "platform/tap_api.h"
#include "sim/arena.h"
#include "sim/disk.h"
#include "support/inf_data.h"

namespace {

constexpr char kInf[] = "/mnt/hd/DataFiles/Fuzz.rec.inf";
constexpr std::int64_t kOffset = 512000;

std::uint32_t u32At(const std::string& s, std::size_t at) {
  std::uint32_t v;
  std::memcpy(&v, s.data() + at, 4);
  return v;
}

// The chain rules on the bytes behind the firmware data: walks the chain to
// where it stops (into `end`), and finds the first block of `name`, its
// payload into `payload` (false when the chain has none).
bool modelWalk(const std::string& chain, const std::string& name, std::string* payload,
               std::size_t* end) {
  bool found = false;
  std::size_t at = 0;
  while (at + 12 <= chain.size() && chain.compare(at, 4, "TFr+") == 0) {
    const std::uint64_t nameLength = u32At(chain, at + 4);
    const std::uint64_t payloadSize = u32At(chain, at + 8);
    if (nameLength == 0 || nameLength > 256) break;
    if (at + 12 + nameLength + payloadSize > chain.size()) break;
    const std::string field = chain.substr(at + 12, nameLength);
    if (!found && std::string(field.c_str()) == name) {
      *payload = chain.substr(at + 12 + nameLength, payloadSize);
      found = true;
    }
    at += 12 + nameLength + payloadSize;
  }
  *end = at;
  return found;
}

bool modelFind(const std::string& chain, const std::string& name, std::string* payload) {
  std::size_t end = 0;
  return modelWalk(chain, name, payload, &end);
}

// Whether the chain rules read the bytes behind the firmware data to their
// very end: only then may Set and Delete change the file.
bool modelReachesEnd(const std::string& chain) {
  std::string payload;
  std::size_t end = 0;
  modelWalk(chain, "", &payload, &end);
  return end == chain.size();
}

std::string block(const std::string& name, const std::string& payload) {
  std::string b = "TFr+";
  const std::uint32_t nameLength = static_cast<std::uint32_t>(name.size() + 1);
  const std::uint32_t payloadSize = static_cast<std::uint32_t>(payload.size());
  b.append(reinterpret_cast<const char*>(&nameLength), 4);
  b.append(reinterpret_cast<const char*>(&payloadSize), 4);
  return b + name + '\0' + payload;
}

std::int64_t fileLength(const std::string& host) {
  const int fd = ::open(host.c_str(), O_RDONLY);
  if (fd < 0) std::abort();
  const off_t length = ::lseek(fd, 0, SEEK_END);
  ::close(fd);
  return length;
}

std::string readTail(const std::string& host, std::int64_t from) {
  const std::int64_t length = fileLength(host);
  std::string s(static_cast<std::size_t>(length > from ? length - from : 0), '\0');
  const int fd = ::open(host.c_str(), O_RDONLY);
  if (fd < 0 || ::pread(fd, s.data(), s.size(), from) != static_cast<ssize_t>(s.size()))
    std::abort();
  ::close(fd);
  return s;
}

// The firmware data is left sparse (zeros) and only the tail is written, so
// an input costs a few system calls rather than half a megabyte.
void writeInf(const std::string& host, bool withFirmwareData, const std::string& tail) {
  const int fd = ::open(host.c_str(), O_WRONLY | O_TRUNC);
  const off_t at = withFirmwareData ? kOffset : 0;
  if (fd < 0 || ::ftruncate(fd, at) != 0 ||
      ::pwrite(fd, tail.data(), tail.size(), at) != static_cast<ssize_t>(tail.size()))
    std::abort();
  ::close(fd);
}

// Get as a string; aborts on a result that disagrees with its outputs.
int get(const char* name, std::string* payload) {
  dword size = 7;
  byte* data = nullptr;
  const int found = infData_Get(kInf, name, &size, &data);
  if (!found && (size != 0 || data != nullptr)) std::abort();
  if (found && size != 0 && data == nullptr) std::abort();  // the arena is never full here
  payload->assign(data == nullptr ? "" : reinterpret_cast<const char*>(data), size);
  if (data != nullptr) TAP_MemFree(data);
  return found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzReceiverInput input;
  fuzzPutFile(kInf, "");
  const std::string host = sim::hostPath(kInf);
  FuzzReader in{data, size};
  const bool withFirmwareData = (in.byte() & 1) == 0;
  const std::string nameField = in.take(in.byte() % 64);
  const std::string payload = in.take(in.byte());
  const std::string tail = in.take(in.size);
  std::string name(nameField.c_str());  // up to an embedded NUL
  if (name.empty()) name = "EVLGARCHIVE";
  writeInf(host, withFirmwareData, tail);
  const std::size_t arenaBefore = sim::arenaUsed();

  // Lookups agree with the chain rules and with each other.
  std::string expected;
  const bool inChain = withFirmwareData && modelFind(tail, name, &expected);
  dword availSize = 7;
  if (infData_isAvail(kInf, name.c_str(), &availSize) != (inChain ? 1 : 0)) std::abort();
  if (availSize != (inChain ? expected.size() : 0)) std::abort();
  std::string got;
  if (get(name.c_str(), &got) != (inChain ? 1 : 0) || got != expected) std::abort();
  if (infData_isAvail(kInf, "", nullptr) != 0 || infData_Set(kInf, "", 0, nullptr) != 0)
    std::abort();

  // Delete removes exactly what a lookup finds and never lengthens the file;
  // with bytes behind the readable chain, Delete and Set leave the file as it
  // was.
  if (withFirmwareData && !modelReachesEnd(tail)) {
    if (infData_Delete(kInf, name.c_str()) != 0) std::abort();
    if (infData_Set(kInf, name.c_str(), static_cast<dword>(payload.size()), payload.data()) != 0)
      std::abort();
    if (readTail(host, kOffset) != tail) std::abort();
    if (sim::arenaUsed() != arenaBefore || infDatainfFile != -1) std::abort();
    return 0;
  }
  const std::int64_t before = fileLength(host);
  if (infData_Delete(kInf, name.c_str()) != (inChain ? 1 : 0)) std::abort();
  if (fileLength(host) > before) std::abort();

  // A stored block reads back, is the last thing in the file and replaced
  // every earlier block of its name.
  if (infData_Set(kInf, name.c_str(), static_cast<dword>(payload.size()), payload.data()) != 1)
    std::abort();
  const std::string stored = block(name, payload);
  const std::int64_t length = fileLength(host);
  if (length < kOffset + static_cast<std::int64_t>(stored.size())) std::abort();
  if (readTail(host, length - static_cast<std::int64_t>(stored.size())) != stored) std::abort();
  if (get(name.c_str(), &got) != 1 || got != payload) std::abort();
  if (!modelFind(readTail(host, kOffset), name, &expected) || expected != payload) std::abort();
  if (infData_Delete(kInf, name.c_str()) != 1 || infData_isAvail(kInf, name.c_str(), nullptr) != 0)
    std::abort();

  if (sim::arenaUsed() != arenaBefore || infDatainfFile != -1) std::abort();
  return 0;
}
