// The receiver's web front end as the plug-in sees it: a request record in
// the receiver's memory handed over with event 0x0C01, its reply taken, and
// the record handed over once more with status 9999 to release the reply.
// The HTTP server (http_front.*) and the scenario step `web` both use it.
#pragma once

#include <string>

namespace sim {

/// What the front end got back for one request.
struct WebAnswer {
  bool replied = false;  ///< the plug-in set status 1 and gave a reply
  int status = 500;      ///< HTTP status that mirrors "error_code" (503: not running)
  int errorCode = -1;    ///< the reply's "error_code", or -1
  std::string contentType = "text/plain";
  std::string body;  ///< the reply, or the front end's own text when there is none
};

/// Hands the request `function` with `body` (key=value lines) to the plug-in
/// as the front end does, on the calling (the simulator's) thread.
WebAnswer webFrontEndRequest(const std::string& function, const std::string& body);

/// Forgets the reply the scenario step `web` keeps (a fresh receiver).
void webReset();

/// The HTTP status that mirrors a reply's "error_code" (no code: 500).
int httpStatusForCode(int code);

}  // namespace sim
