/*
 * Runs an HTTP server on a listener thread and hands each POST to the simulator's own thread. The
 * route handler queues a Job holding the function name, the body and a promise, then blocks on the
 * matching future. httpServePending, called on the simulator's thread, pops the jobs and fulfils
 * each one with webFrontEndRequest's answer. The queue and the stopping flag are shared under one
 * mutex, and a condition variable wakes httpServeUntilSignal's loop when a job arrives. httpStart
 * must come first; httpStop answers every queued job with 503 before it stops the server and joins
 * the listener.
 */
#include "sim/http_front.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "sim/web_front.h"

namespace sim {
namespace {

// Shared between the waiting handler and the queue; the promise is fulfilled exactly once, by
// httpServePending or by httpStop.
struct Job {
  std::string function;
  std::string body;
  std::promise<WebAnswer> answer;
};

std::unique_ptr<httplib::Server> server;
std::thread listener;
std::mutex mutex;
std::condition_variable arrived;
std::deque<std::shared_ptr<Job>> jobs;
// Atomic because onSignal sets it from a signal handler while the serve loop reads it.
std::atomic<bool> signalled{false};
bool stopping = false;  // under `mutex`: new clients are turned away

void onSignal(int) {
  signalled = true;
}

}  // namespace

bool httpStart(int port, std::string* url, std::string* error) {
  stopping = false;
  server = std::make_unique<httplib::Server>();
  server->Post(R"(/([A-Za-z0-9_.-]+))", [](const httplib::Request& req, httplib::Response& res) {
    auto job = std::make_shared<Job>();
    // The route captures a name of letters, digits, '_', '.' and '-' as the function to call.
    job->function = req.matches[1];
    job->body = req.body;
    auto future = job->answer.get_future();
    {
      std::lock_guard<std::mutex> lock(mutex);
      // The flag is checked under the same lock as the push, so a job is either refused here or
      // sits in the queue that httpStop answers; no client is left waiting.
      if (stopping) {
        res.status = 503;
        res.set_content("the receiver is stopping\n", "text/plain");
        return;
      }
      jobs.push_back(job);
    }
    arrived.notify_one();
    // Blocks this server worker thread until the simulator's thread answers.
    const WebAnswer a = future.get();
    res.status = a.status;
    res.set_content(a.body, a.contentType.c_str());
  });
  // bind_to_any_port returns the port it chose; a fixed port becomes -1 when binding fails, so any
  // value of 0 or less means failure.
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
      // The lock is released before the request is handled, so handlers can keep queuing while the
      // plug-in runs.
      if (jobs.empty()) return;
      job = jobs.front();
      jobs.pop_front();
    }
    job->answer.set_value(webFrontEndRequest(job->function, job->body));
  }
}

void httpServeUntilSignal() {
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  while (!signalled) {
    {
      std::unique_lock<std::mutex> lock(mutex);
      // The 100 ms timeout makes the loop check `signalled` even when no request comes.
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
    for (auto& job : jobs) {
      WebAnswer stopped;
      stopped.status = 503;
      stopped.body = "stopped\n";
      job->answer.set_value(stopped);
    }
    jobs.clear();
  }
  // Stopping the server ends listen_after_bind, so the join that follows can return.
  server->stop();
  if (listener.joinable()) listener.join();
  server.reset();
}

}  // namespace sim
