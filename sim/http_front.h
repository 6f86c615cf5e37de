// The receiver's web front end as an HTTP server on loopback: a POST to
// /FUNCTION with a key=value body is handed to the plug-in as a request
// record (web_front.h); its reply goes back to the client.
#pragma once

#include <string>

namespace sim {

/// Starts listening on 127.0.0.1:`port` (0: any free port); the URL in `url`.
bool httpStart(int port, std::string* url, std::string* error);
/// Answers the requests waiting now (on the simulator's own thread, as the
/// plug-in is called by the firmware's one thread).
void httpServePending();
/// Answers requests until SIGINT or SIGTERM.
void httpServeUntilSignal();
/// Stops listening.
void httpStop();

}  // namespace sim
