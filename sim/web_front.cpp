#include "sim/web_front.h"

#include <cstdlib>
#include <cstring>

#include "external/web_request.h"
#include "platform/tap_api.h"
#include "sim/arena.h"
#include "sim/plugin.h"
#include "sim/receiver.h"

namespace sim {
namespace {

// The front end's own plug-in id, given to Evlogue as the requester.
constexpr dword kFrontEndId = 0x544D4131;

char* arenaText(const std::string& text) {
  auto* p = static_cast<char*>(arenaAlloc(text.size() + 1));
  if (p != nullptr) std::memcpy(p, text.data(), text.size() + 1);
  return p;
}

// "error_code":N of a reply, or -1.
int errorCode(const std::string& reply) {
  const std::size_t at = reply.find("\"error_code\":");
  if (at == std::string::npos) return -1;
  return std::atoi(reply.c_str() + at + 13);
}

}  // namespace

int httpStatusForCode(int code) {
  switch (code) {
    case 0: return 200;
    case 1: return 507;    // no memory for the reply
    case 2: return 404;    // no records
    case 11: return 409;   // already archived
    case 12: return 404;   // nothing to archive
    case 13: return 500;   // the copy failed
    case 99: return 423;   // the receiver's screens are in use
    case 997: return 400;  // body not readable
    case 998: return 404;  // no such function
    case 999: return 400;  // file or directory missing
    default: return 500;
  }
}

WebAnswer webFrontEndRequest(const std::string& function, const std::string& body) {
  WebAnswer a;
  if (!receiver().resident || receiver().exited) {
    a.status = 503;
    a.body = "the plug-in is not running\n";
    return a;
  }
  auto* request = static_cast<TMA1Request*>(arenaAlloc(sizeof(TMA1Request)));
  char* functionText = arenaText(function);
  char* empty = arenaText("");
  char* bodyText = arenaText(body);
  if (request == nullptr || functionText == nullptr || empty == nullptr || bodyText == nullptr) {
    a.body = "the receiver has no memory for the request\n";
    for (void* p : {static_cast<void*>(request), static_cast<void*>(functionText),
                    static_cast<void*>(empty), static_cast<void*>(bodyText)})
      if (p != nullptr) arenaFree(p);
    return a;
  }
  std::memset(request, 0, sizeof(TMA1Request));
  request->requester = kFrontEndId;
  request->function = ptrToWord(functionText);
  request->action = request->tap = request->session = ptrToWord(empty);
  request->post = ptrToWord(bodyText);
  request->postLength = static_cast<sdword>(body.size());
  deliverEvent(EVT_TMA1, ptrToWord(request), 0);
  if (request->status != kWebStatusDone || request->reply == 0) {
    a.body = "the plug-in gave no reply\n";
  } else {
    a.replied = true;
    a.body.assign(wordToPtr<const char>(request->reply), request->replyLength);
    a.contentType.assign(request->contentType, strnlen(request->contentType, 17));
    a.errorCode = errorCode(a.body);
    a.status = httpStatusForCode(a.errorCode);
  }
  // The reply has been taken: the front end asks Evlogue to release it.
  request->status = kWebStatusRelease;
  deliverEvent(EVT_TMA1, ptrToWord(request), 0);
  noteCall("web: POST /" + function + " -> " + std::to_string(a.status));
  arenaFree(bodyText);
  arenaFree(empty);
  arenaFree(functionText);
  arenaFree(request);
  return a;
}

}  // namespace sim
