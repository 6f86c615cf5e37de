#include "sim/http_front.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "external/web_request.h"
#include "platform/tap_api.h"
#include "sim/arena.h"
#include "sim/plugin.h"
#include "sim/receiver.h"

namespace sim {
namespace {

// The front end's own plug-in id, given to Evlogue as the requester.
constexpr dword kFrontEndId = 0x544D4131;

struct Answer {
  int status = 500;
  std::string contentType = "text/plain";
  std::string body;
};

struct Job {
  std::string function;
  std::string body;
  std::promise<Answer> answer;
};

std::unique_ptr<httplib::Server> server;
std::thread listener;
std::mutex mutex;
std::condition_variable arrived;
std::deque<std::shared_ptr<Job>> jobs;
std::atomic<bool> signalled{false};
bool stopping = false;  // under `mutex`: new clients are turned away

void onSignal(int) {
  signalled = true;
}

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

Answer handle(const Job& job) {
  Answer a;
  if (!receiver().resident || receiver().exited) {
    a.status = 503;
    a.body = "the plug-in is not running\n";
    return a;
  }
  auto* request = static_cast<TMA1Request*>(arenaAlloc(sizeof(TMA1Request)));
  char* function = arenaText(job.function);
  char* empty = arenaText("");
  char* body = arenaText(job.body);
  if (request == nullptr || function == nullptr || empty == nullptr || body == nullptr) {
    a.body = "the receiver has no memory for the request\n";
    for (void* p : {static_cast<void*>(request), static_cast<void*>(function),
                    static_cast<void*>(empty), static_cast<void*>(body)})
      if (p != nullptr) arenaFree(p);
    return a;
  }
  request->requester = kFrontEndId;
  request->function = ptrToWord(function);
  request->action = request->tap = request->session = ptrToWord(empty);
  request->post = ptrToWord(body);
  request->postLength = static_cast<sdword>(job.body.size());
  deliverEvent(EVT_TMA1, ptrToWord(request), 0);
  if (request->status != kWebStatusDone || request->reply == 0) {
    a.body = "the plug-in gave no reply\n";
  } else {
    a.body.assign(wordToPtr<const char>(request->reply), request->replyLength);
    a.contentType.assign(request->contentType, strnlen(request->contentType, 17));
    a.status = httpStatusForCode(errorCode(a.body));
  }
  // The reply has been taken: the front end asks Evlogue to release it.
  request->status = kWebStatusRelease;
  deliverEvent(EVT_TMA1, ptrToWord(request), 0);
  noteCall("web: POST /" + job.function + " -> " + std::to_string(a.status));
  arenaFree(body);
  arenaFree(empty);
  arenaFree(function);
  arenaFree(request);
  return a;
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

bool httpStart(int port, std::string* url, std::string* error) {
  stopping = false;
  server = std::make_unique<httplib::Server>();
  server->Post(R"(/([A-Za-z0-9_.-]+))", [](const httplib::Request& req, httplib::Response& res) {
    auto job = std::make_shared<Job>();
    job->function = req.matches[1];
    job->body = req.body;
    auto future = job->answer.get_future();
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (stopping) {
        res.status = 503;
        res.set_content("the receiver is stopping\n", "text/plain");
        return;
      }
      jobs.push_back(job);
    }
    arrived.notify_one();
    const Answer a = future.get();
    res.status = a.status;
    res.set_content(a.body, a.contentType.c_str());
  });
  const int bound = port == 0 ? server->bind_to_any_port("127.0.0.1")
                              : (server->bind_to_port("127.0.0.1", port) ? port : -1);
  if (bound <= 0) {
    *error = "cannot listen on 127.0.0.1:" + std::to_string(port);
    server.reset();
    return false;
  }
  listener = std::thread([] { server->listen_after_bind(); });
  *url = "http://127.0.0.1:" + std::to_string(bound) + "/";
  return true;
}

void httpServePending() {
  for (;;) {
    std::shared_ptr<Job> job;
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (jobs.empty()) return;
      job = jobs.front();
      jobs.pop_front();
    }
    job->answer.set_value(handle(*job));
  }
}

void httpServeUntilSignal() {
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  while (!signalled) {
    {
      std::unique_lock<std::mutex> lock(mutex);
      arrived.wait_for(lock, std::chrono::milliseconds(100), [] { return !jobs.empty(); });
    }
    httpServePending();
  }
}

void httpStop() {
  if (!server) return;
  {
    // Clients still waiting get an answer before the server's threads stop.
    std::lock_guard<std::mutex> lock(mutex);
    stopping = true;
    for (auto& job : jobs) job->answer.set_value(Answer{503, "text/plain", "stopped\n"});
    jobs.clear();
  }
  server->stop();
  if (listener.joinable()) listener.join();
  server.reset();
}

}  // namespace sim
