// Faults of the receiver's system library: the n-th call of a kind fails
// (or the power goes at that call), so that tests and scenarios can show what
// the plug-in does when the disk refuses a write, a link or a rename. The
// simulated disk also keeps the plug-in's open files here, for the handle
// count.
#pragma once

#include <cstdint>
#include <string>

namespace sim {

/// The kinds of call that can be made to fail; each kind is counted on its own.
enum class SysCall { Open, Write, Link, Rename, Truncate, Mmap, Msync };
constexpr int kSysCallKinds = 7;

/// Its name in scenarios and in sim.log ("open", "write", ...); truncate
/// counts truncate and ftruncate alike.
const char* sysCallName(SysCall call);
bool sysCallFromName(const std::string& name, SysCall* call);

/// What happens at the armed call.
struct Fault {
  SysCall call = SysCall::Write;
  long long nth = 0;        ///< the n-th call of the kind since the counts were reset, from 1
  int error = 0;            ///< errno the call fails with
  bool shortWrite = false;  ///< a write: half of the bytes (at least one less) are written
  bool powerCut = false;    ///< the process is killed at the call (see cutFraction)
  double cutFraction = 0;   ///< a write cut by the power: this share of its bytes reach the disk
};

/// Arms a fault; several may be armed at once (one per kind and number).
void armFault(const Fault& fault);
/// Disarms every fault; the counts go on.
void clearFaults();
/// Sets every count to 0 and disarms every fault (a fresh receiver).
void resetSysCalls();

/// Calls of a kind counted so far, failed ones included.
long long sysCallCount(SysCall call);
/// "open 12, write 340, link 1, ..." for sim.log.
std::string sysCallSummary();
/// Faults that fired, as noted in sim.log.
long long faultsFired();

/// Counts one call of `call` on `target` (a host path); true when it must fail,
/// with `*fault` saying how. Calls on log files (".log") and the console are
/// not counted and never fail.
bool sysCallFails(SysCall call, const std::string& target, Fault* fault);
/// For a write cut by the power: writes the share of `size` bytes first, then dies.
[[noreturn]] void powerCut(SysCall call, const std::string& target);

/// Parses "write 3 enospc", "open 2 eacces", "write 5 short", "rename 1 cut":
/// the words after `fault` in a scenario; false with `*error` set otherwise.
bool parseFault(const std::string& kind, const std::string& nth, const std::string& mode,
                Fault* fault, std::string* error);

/// The plug-in's open files, by descriptor (the console terminal included).
void noteFileOpened(int fd, const std::string& hostPath);
void noteFileClosed(int fd);
/// Files the plug-in holds open now.
std::size_t openPluginFiles();
/// The host path of an open descriptor, empty when unknown.
std::string openFilePath(int fd);
/// Closes every file the plug-in still holds open and forgets it: a receiver
/// switched off and on holds none, whatever the plug-in left open before.
void closePluginFiles();
/// Notes the files open now (these and the firmware's file calls' together)
/// for the peak; called at every open of either kind.
void noteOpenFilesNow();
/// The most files the plug-in held open at once since resetOpenFilesPeak().
std::size_t peakOpenFiles();
/// Starts a new peak from what is open now.
void resetOpenFilesPeak();

}  // namespace sim
