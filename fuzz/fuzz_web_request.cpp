// The web front end's requests with any body and any function, and records
// replies built from any record bytes: every reply is valid JSON of its
// stated length, and the release request frees it.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/globals.h"
#include "external/web_reply.h"
#include "external/web_request.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/reply_check.h"
#include "platform/tap_api.h"
#include "sim/arena.h"

namespace {

char* arenaCopy(const std::string& text) {
  auto* p = static_cast<char*>(sim::arenaAlloc(text.size() + 1));
  if (p == nullptr) std::abort();
  std::memcpy(p, text.c_str(), text.size() + 1);
  return p;
}

const char* const kFunctions[] = {"getall", "getactive", "getlive", "archive", "show", ""};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzReceiverInput input;
  FuzzedDataProvider in(data, size);
  gDisplayActive = in.ConsumeBool() && in.ConsumeBool() ? 1 : 0;
  const std::string function = kFunctions[in.ConsumeIntegralInRange<int>(0, 5)];
  const int lengthSlack = in.ConsumeIntegralInRange<int>(-2, 2);
  const std::string records =
      in.ConsumeBytesAsString(in.ConsumeIntegralInRange<std::size_t>(0, 3 * sizeof(EventRecord)));
  const std::string body = in.ConsumeRemainingBytesAsString();

  // The request as the front end hands it over; its stated length may be off.
  auto* request = static_cast<TMA1Request*>(sim::arenaAlloc(sizeof(TMA1Request)));
  char* name = arenaCopy(function);
  char* post = arenaCopy(body);
  request->function = ptrToWord(name);
  request->post = ptrToWord(post);
  request->postLength = static_cast<sdword>(body.size()) + lengthSlack;
  TMA1_Handler(0x0C01, ptrToWord(request), 0);
  if (request->status != kWebStatusDone) std::abort();
  checkReply(wordToPtr<const char>(request->reply), request->replyLength);
  request->status = kWebStatusRelease;
  TMA1_Handler(0x0C01, ptrToWord(request), 0);
  if (request->status != kWebStatusDone || request->reply != 0) std::abort();
  sim::arenaFree(post);
  sim::arenaFree(name);
  sim::arenaFree(request);

  // A records reply of whatever record bytes came, in a buffer that is
  // too small for them, so that it grows.
  std::vector<EventRecord> set(records.size() / sizeof(EventRecord));
  if (!set.empty()) std::memcpy(set.data(), records.data(), set.size() * sizeof(EventRecord));
  WebReply reply{};
  const std::string value = body.substr(0, body.size() < 511 ? body.size() : 511);
  const WebEcho echo{value.c_str(), value.c_str(), value.c_str(), 7};
  if (webReplyRecords(&reply, 1024, set.data(), static_cast<int>(set.size()), 0, 0, echo)) {
    checkReply(reply.text, reply.length);
    TAP_MemFree(reply.text);
  }
  return 0;
}
