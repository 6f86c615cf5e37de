/*
 * Counts each kind of system call made on the simulated disk and decides, from the armed faults,
 * whether the current call fails. The file services ask sysCallFails before making the real call;
 * on a power-cut fault they then call powerCut, which notes the place and kills the process, while
 * any other fault is noted and raises `fired`. parseFault turns a scenario's words into a Fault
 * for armFault, and resetSysCalls restores a fresh receiver's counts. A map of the plug-in's open
 * descriptors, together with the firmware's open files, yields the peak of files open at once.
 */
#include "sim/faults.h"

#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <vector>

#include "sim/fw_files.h"
#include "sim/receiver.h"

namespace sim {
namespace {

// Indexed by SysCall's value, so the order must follow the enum: "open" is 0, "msync" 6;
// kDefaultError uses the same order.
constexpr const char* kNames[kSysCallKinds] = {"open",     "write", "link", "rename",
                                               "truncate", "mmap",  "msync"};

struct ErrorName {
  const char* name;
  int error;
};
constexpr ErrorName kErrors[] = {{"eio", EIO},       {"enospc", ENOSPC}, {"eacces", EACCES},
                                 {"enoent", ENOENT}, {"eexist", EEXIST}, {"enomem", ENOMEM},
                                 {"erofs", EROFS},   {"exdev", EXDEV}};

// The error a kind fails with when the scenario names none.
constexpr int kDefaultError[kSysCallKinds] = {ENOENT, EIO, EIO, EIO, EIO, ENOMEM, EIO};

// Calls per kind since resetSysCalls; static storage starts them at 0.
long long counts[kSysCallKinds];
// Faults in arming order; the first match decides, and a fault stays in the list after it fires.
std::vector<Fault> armed;
// Faults that failed a call; power cuts are not counted here.
long long fired = 0;
std::map<int, std::string> openFiles;
std::size_t openFilesPeak = 0;

const char* errorName(int error) {
  for (const ErrorName& e : kErrors)
    if (e.error == error) return e.name;
  return "error";
}

}  // namespace

const char* sysCallName(SysCall call) {
  return kNames[static_cast<int>(call)];
}

bool sysCallFromName(const std::string& name, SysCall* call) {
  for (int i = 0; i < kSysCallKinds; ++i) {
    if (name == kNames[i]) {
      *call = static_cast<SysCall>(i);
      return true;
    }
  }
  return false;
}

void armFault(const Fault& fault) {
  armed.push_back(fault);
}

void clearFaults() {
  armed.clear();
}

void resetSysCalls() {
  for (long long& c : counts) c = 0;
  armed.clear();
  fired = 0;
}

long long sysCallCount(SysCall call) {
  return counts[static_cast<int>(call)];
}

std::string sysCallSummary() {
  std::string text;
  for (int i = 0; i < kSysCallKinds; ++i) {
    if (i > 0) text += ", ";
    text += std::string(kNames[i]) + " " + std::to_string(counts[i]);
  }
  return text;
}

long long faultsFired() {
  return fired;
}

bool sysCallFails(SysCall call, const std::string& target, Fault* fault) {
  // The plug-in's own logs and the console are written at nearly every step;
  // their calls are neither counted nor failed, so that the numbers name the
  // calls on the recordings' and the plug-in's data.
  const bool log = target == receiver().consolePath ||
                   (target.size() > 4 && target.compare(target.size() - 4, 4, ".log") == 0);
  if (log) return false;
  // The call is counted before the faults are checked, so a failed call still counts: with "write
  // 3" armed, the third counted write gets n = 3 and fails.
  const long long n = ++counts[static_cast<int>(call)];
  for (const Fault& f : armed) {
    if (f.call != call || f.nth != n) continue;
    *fault = f;
    // A power cut is left to the caller, which may write part of the data before calling powerCut.
    if (f.powerCut) return true;
    ++fired;
    std::string what = std::string("fault ") + sysCallName(call) + " #" + std::to_string(n) + " ";
    what += f.shortWrite ? "short" : errorName(f.error);
    noteCall(what + " " + target);
    return true;
  }
  return false;
}

void powerCut(SysCall call, const std::string& target) {
  // Nothing of the run is tidied up: the disk keeps what was written so far,
  // as when the receiver loses power. The note says where it happened.
  std::ofstream note(receiver().outDir + "/power-cut.txt", std::ios::app);
  note << "power cut at " << sysCallName(call) << " #" << counts[static_cast<int>(call)] << " "
       << target << "\n";
  // Closed before the kill so the note reaches the disk; SIGKILL runs no destructors or exit
  // handlers.
  note.close();
  ::kill(::getpid(), SIGKILL);
  ::_exit(137);
}

bool parseFault(const std::string& kind, const std::string& nth, const std::string& mode,
                Fault* fault, std::string* error) {
  Fault f;
  if (!sysCallFromName(kind, &f.call)) {
    *error = "unknown call '" + kind + "' (open, write, link, rename, truncate, mmap, msync)";
    return false;
  }
  char* end = nullptr;
  f.nth = std::strtoll(nth.c_str(), &end, 10);
  // Base 10 and digits only, from 1: "3" gives 3, while "3x" and "0" fail; faultStep strips a
  // leading + before this call.
  if (nth.empty() || *end != '\0' || f.nth < 1) {
    *error = "the call's number N counts from 1";
    return false;
  }
  // A named error below replaces this default.
  f.error = kDefaultError[static_cast<int>(f.call)];
  if (mode == "short") {
    if (f.call != SysCall::Write) {
      *error = "only a write can be short";
      return false;
    }
    f.shortWrite = true;
  } else if (mode == "cut" || mode.compare(0, 4, "cut=") == 0) {
    f.powerCut = true;
    // "cut" alone keeps cutFraction 0, so none of a cut write's bytes reach the disk; "cut=25"
    // gives 0.25.
    if (mode.size() > 4) {
      const long percent = std::strtol(mode.c_str() + 4, &end, 10);
      if (*end != '\0' || percent < 0 || percent > 100 || mode.size() == 4) {
        *error = "cut=PERCENT takes 0 to 100";
        return false;
      }
      f.cutFraction = percent / 100.0;
    }
  } else if (!mode.empty()) {
    bool known = false;
    for (const ErrorName& e : kErrors) {
      if (mode == e.name) {
        f.error = e.error;
        known = true;
      }
    }
    if (!known) {
      *error = "unknown fault '" + mode +
               "' (short, cut, cut=PERCENT, eio, enospc, eacces, enoent, eexist, enomem, erofs, "
               "exdev)";
      return false;
    }
  }
  *fault = f;
  return true;
}

void noteFileOpened(int fd, const std::string& hostPath) {
  // A failed open (negative fd) is not stored but still updates the peak.
  if (fd >= 0) openFiles[fd] = hostPath;
  noteOpenFilesNow();
}

void noteFileClosed(int fd) {
  openFiles.erase(fd);
}

std::size_t openPluginFiles() {
  return openFiles.size();
}

std::string openFilePath(int fd) {
  const auto it = openFiles.find(fd);
  return it != openFiles.end() ? it->second : std::string();
}

void closePluginFiles() {
  for (const auto& [fd, path] : openFiles) ::close(fd);
  openFiles.clear();
}

void noteOpenFilesNow() {
  // The peak counts the plug-in's descriptors and the firmware's file handles together.
  openFilesPeak = std::max(openFilesPeak, openFiles.size() + openFirmwareFiles());
}

std::size_t peakOpenFiles() {
  return openFilesPeak;
}

void resetOpenFilesPeak() {
  openFilesPeak = openFiles.size() + openFirmwareFiles();
}

}  // namespace sim
