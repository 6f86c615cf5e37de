// The recorders and TAP_Hdd_GetRecInfo. Every slot keeps its media file (and
// the ".inf") open while it records, as the firmware does, and is brought up to
// the virtual clock whenever anything looks at it (recorderCatchUp).
#include "sim/recorder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/tap_api.h"
#include "sim/disk.h"
#include "sim/inf_file.h"
#include "sim/player.h"
#include "sim/receiver.h"
#include "sim/recorder_slots.h"

namespace sim {
namespace {

// Recordings and the time-shift buffer live in this folder; Slot::fileName is relative to it.
constexpr char kDataFiles[] = "/mnt/hd/DataFiles/";
// 6000 ticks of 1/100 s make one minute; planned lengths are compared in ticks.
constexpr std::uint64_t kTicksPerMinute = 6000;
// The longest file name a RecInfo block holds, without its NUL.
constexpr std::size_t kMaxFileName = sizeof(TYPE_RecInfo::fileName) - 1;

// One recorder slot. An idle slot has active false, and closeSlot restores every default. mediaFd
// and infFd stay open while the slot records. recordedTicks, size and infSeconds hold what was
// last written, so catchUp touches the files only when these change.
struct Slot {
  bool active = false;
  bool timeshift = false;
  byte svcType = 0;
  word svcNum = 0;
  byte tuner = 0;
  std::string fileName;  // relative to "/mnt/hd/DataFiles/"
  std::uint64_t startTick = 0;
  std::int64_t startLocal = 0;  // local seconds since MJD 0
  word durationMinutes = 0;     // planned; 0 for the time-shift buffer
  long long bitRateKbit = 0;
  std::uint64_t recordedTicks = 0;
  std::uint64_t size = 0;
  dword infSeconds = 0;
  int mediaFd = -1;
  int infFd = -1;
};

// Indexed by slot number; slotCount can expose fewer slots than the array holds.
std::array<Slot, kRecordFileSlots> slots;

// The configured slot count, capped at the array's size: a recSlots above kRecordFileSlots gives
// kRecordFileSlots.
int slotCount() {
  const dword count = receiver().settings.recSlots;
  return count < kRecordFileSlots ? static_cast<int>(count) : kRecordFileSlots;
}

bool fail(std::string* error, const std::string& message) {
  if (error != nullptr) *error = message;
  return false;
}

// Packs local seconds as the day number from bit 16 up, the hour in bits 8 to 15 and the minute in
// the low bits, dropping the seconds: day 3 at 14:05:07 gives 3 << 16 | 14 << 8 | 5.
dword dwordTime(std::int64_t localSeconds) {
  const std::int64_t secondsOfDay = localSeconds % 86400;
  return static_cast<dword>(localSeconds / 86400) << 16 |
         static_cast<dword>(secondsOfDay / 3600) << 8 | static_cast<dword>(secondsOfDay / 60 % 60);
}

std::string linuxPathOf(const std::string& fileName) {
  return kDataFiles + fileName;
}

// Uses lstat, so a dangling symbolic link still counts as present.
bool exists(const std::string& receiverPath) {
  struct stat s {};
  return ::lstat(hostPath(receiverPath).c_str(), &s) == 0;
}

bool endsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Creates (or empties) a file of the disk and gives it its inode number;
// -1 on failure.
int createFile(const std::string& receiverPath) {
  const std::string host = hostPath(receiverPath);
  const int fd = ::open(host.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0666);
  if (fd >= 0) inodeOf(host);
  return fd;
}

// The channel name the firmware keeps for a service; empty when it has none.
std::string firmwareChannelName(byte svcType, int svcNum) {
  TYPE_TapChInfo info{};
  // A zero answer means the firmware has no such service; otherwise the name is read up to its
  // first NUL or the field's full width.
  if (TAP_Channel_GetInfo(svcType, svcNum, &info) == 0) return {};
  return std::string(info.chName, strnlen(info.chName, sizeof info.chName));
}

void closeSlot(Slot& slot) {
  if (slot.mediaFd >= 0) ::close(slot.mediaFd);
  if (slot.infFd >= 0) ::close(slot.infFd);
  // Resetting the whole struct marks the slot idle and sets its descriptors back to -1, so closing
  // a second time does nothing.
  slot = Slot{};
}

// Ends what slot `index` records, with its files at their final size.
void finishSlot(int index) {
  closeSlot(slots[index]);
  // The slot's file object is cleared after its descriptors are closed.
  clearRecSlotFile(index);
}

// Brings one active slot up to now. The elapsed ticks, clamped at the planned length for a normal
// recording, set the media file's size and the .inf's duration. A 90-minute recording checked
// 600000 ticks after its start is clamped to 540000 ticks and then finished.
void catchUp(int index) {
  Slot& slot = slots[index];
  if (!slot.active) return;
  const std::uint64_t now = receiver().tick;
  std::uint64_t ticks = now > slot.startTick ? now - slot.startTick : 0;
  const std::uint64_t planned = slot.durationMinutes * kTicksPerMinute;
  // The time-shift buffer has a planned length of 0 but never ends here; it grows until it is
  // stopped.
  const bool ended = !slot.timeshift && ticks >= planned;
  if (ended) ticks = planned;
  if (ticks != slot.recordedTicks) {
    slot.recordedTicks = ticks;
    const std::uint64_t size = recordedBytes(slot.bitRateKbit, ticks);
    // The size is kept only when ftruncate succeeds; recordedTicks has already moved on, so the
    // next try waits for another change of ticks.
    if (size != slot.size && ::ftruncate(slot.mediaFd, static_cast<off_t>(size)) == 0)
      slot.size = size;
    const auto seconds = static_cast<dword>(ticks / 100);
    // The .inf is rewritten only when the count of whole seconds changes.
    if (slot.infFd >= 0 && seconds != slot.infSeconds && writeInfDuration(slot.infFd, seconds))
      slot.infSeconds = seconds;
  }
  if (ended) finishSlot(index);
}

// Common checks of a start request; the slot must exist and be idle.
bool checkStart(int slot, byte svcType, int svcNum, int tuner, long long bitRateKbit,
                std::string* error) {
  // Catching up first lets a slot whose planned end has passed count as idle.
  recorderCatchUp();
  if (slot < 0 || slot >= slotCount())
    return fail(error, "the receiver has no recorder slot " + std::to_string(slot));
  if (slots[slot].active)
    return fail(error, "recorder slot " + std::to_string(slot) + " is already recording " +
                           slots[slot].fileName);
  // svcType is a byte, so only the upper bound needs a check.
  if (svcType > 1) return fail(error, "the service type is 0 (TV) or 1 (radio)");
  if (svcNum < 0 || svcNum > 0xFFFF) return fail(error, "service numbers run from 0 to 65535");
  if (tuner < 0 || tuner > 0xFF) return fail(error, "tuner numbers run from 0 to 255");
  if (bitRateKbit <= 0 || bitRateKbit > 1000000)
    return fail(error, "the bit rate runs from 1 to 1000000 kbit/s");
  return true;
}

// The media file name of a recording named `name` ("Film" or "Film.rec").
std::string withExtension(const std::string& name) {
  const std::string ext = recordingExtension();
  // Adds the recording extension unless the name already ends in it: "Film" and "Film.rec" both
  // become "Film.rec".
  return endsWith(name, ext) ? name : name + ext;
}

// A file name ends at its first NUL: a name that holds one would name
// another file (or, NUL first, the folder itself).
constexpr char kNulInName[] = "a recording name holds no NUL byte";

// A recording name for delete and rename: relative to "/mnt/hd/DataFiles",
// folders allowed, no way out of it.
bool checkRecordingName(const std::string& name, std::string* error) {
  if (name.find('\0') != std::string::npos) return fail(error, kNulInName);
  if (name.empty() || name[0] == '/' || name.back() == '/')
    return fail(error, "'" + name + "' is not a recording name");
  std::size_t start = 0;
  // Walks each slash-separated part; an empty, "." or ".." part rejects the name, so "Films/Film"
  // passes while "Films//Film" and "../Film" fail.
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    const std::string part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..")
      return fail(error, "'" + name + "' is not a recording name");
    start = end + 1;
  }
  return true;
}

// Who holds the media file `fileName`: false with `*error` when a slot records
// it or the player plays it.
bool checkNotInUse(const std::string& fileName, std::string* error) {
  // Scans every array slot, not only the configured ones; the player is asked about the same file
  // by its Linux path.
  for (int i = 0; i < kRecordFileSlots; i++)
    if (slots[i].active && slots[i].fileName == fileName)
      return fail(error, fileName + " is being recorded by slot " + std::to_string(i));
  if (playerPlaysFile(linuxPathOf(fileName))) return fail(error, fileName + " is being played");
  return true;
}

// Suffixes of the media path for the media file, its .inf and its .nav. Creating, deleting,
// renaming and the taken check all walk this list.
constexpr const char* kCompanions[] = {"", ".inf", ".nav"};

}  // namespace

std::string recordingExtension() {
  return receiver().settings.recExtension == 1 ? ".mpg" : ".rec";
}

// Bytes per block depend only on the extension setting; recordedBytes rounds down to whole blocks
// of this size.
std::uint64_t recordingBlockBytes() {
  return receiver().settings.recExtension == 1 ? 9024 : 9028;
}

std::uint64_t recordedBytes(long long bitRateKbit, std::uint64_t ticks) {
  // kbit/s x 1000 / 8 bytes per second, a tick being 1/100 s.
  const std::uint64_t bytes = static_cast<std::uint64_t>(bitRateKbit) * ticks * 5 / 4;
  return bytes / recordingBlockBytes() * recordingBlockBytes();
}

bool recordingMediaPath(const std::string& name, std::string* linuxPath, std::string* error) {
  if (!checkRecordingName(name, error)) return false;
  *linuxPath = linuxPathOf(withExtension(name));
  return true;
}

// Validates the request, picks a free file name, creates the media, .inf and .nav files and writes
// the .inf header. The slot is stored only after all of this succeeds, so a failure leaves the
// slot idle and removes the files.
bool startRecording(const RecordingRequest& request, std::string* fileName, std::string* error) {
  if (!checkStart(request.slot, request.svcType, request.svcNum, request.tuner, request.bitRateKbit,
                  error))
    return false;
  // "Film.rec" names the same recording as "Film".
  const std::string ext = recordingExtension();
  // The extension is stripped only from a name longer than it, so ".rec" on its own stays as the
  // name.
  const std::string name = endsWith(request.name, ext) && request.name.size() > ext.size()
                               ? request.name.substr(0, request.name.size() - ext.size())
                               : request.name;
  if (name.find('\0') != std::string::npos) return fail(error, kNulInName);
  // Unlike names for delete and rename, a new recording goes straight into the folder: no slash is
  // allowed.
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
    return fail(error, "'" + name + "' is not a recording name");
  if (request.durationMinutes <= 0 || request.durationMinutes > 0xFFFF)
    return fail(error, "a recording lasts 1 to 65535 minutes");
  if (request.thumbnails < 0 || request.thumbnails > kInfMaxThumbnails)
    return fail(error, "a recording has 0 to 4 thumbnails");

  // A name that is taken gets the first free index: "Film-1.rec", "Film-2.rec", ...
  auto taken = [](const std::string& candidate) {
    for (const char* companion : kCompanions)
      if (exists(linuxPathOf(candidate) + companion)) return true;
    return false;
  };
  std::string chosen = name + ext;
  // If Film.rec or any of its companions is present, Film-1.rec is tried, then Film-2.rec, and so
  // on.
  for (int index = 1; taken(chosen); index++) chosen = name + "-" + std::to_string(index) + ext;
  // The length is checked on the chosen name, so an index suffix can push it over the limit.
  if (chosen.size() > kMaxFileName)
    return fail(error, "the file name " + chosen + " is too long for the firmware");

  const std::string media = linuxPathOf(chosen);
  Slot slot;
  slot.mediaFd = createFile(media);
  if (slot.mediaFd < 0) return fail(error, "cannot create " + media);
  slot.active = true;
  slot.svcType = request.svcType;
  slot.svcNum = static_cast<word>(request.svcNum);
  slot.tuner = static_cast<byte>(request.tuner);
  slot.fileName = chosen;
  slot.startTick = receiver().tick;
  slot.startLocal = localSecondsNow();
  slot.durationMinutes = static_cast<word>(request.durationMinutes);
  slot.bitRateKbit = request.bitRateKbit;

  InfHeader header;
  header.startTime = dwordTime(slot.startLocal);
  header.svcType = slot.svcType;
  header.svcNum = slot.svcNum;
  // A channel name given in the request wins; otherwise the firmware's name for the service is
  // used, which may be empty.
  header.channelName = !request.channelName.empty()
                           ? request.channelName
                           : firmwareChannelName(slot.svcType, slot.svcNum);
  header.thumbnails = request.thumbnails;
  const std::string image = infHeaderImage(header);
  slot.infFd = createFile(media + ".inf");
  const int navFd = createFile(media + ".nav");
  // The .nav file is only created empty, and no descriptor is kept for it.
  if (navFd >= 0) ::close(navFd);
  // If any of these fails, everything is undone: descriptors closed, inode records dropped and all
  // three files unlinked.
  if (slot.infFd < 0 || navFd < 0 ||
      ::pwrite(slot.infFd, image.data(), image.size(), 0) != static_cast<ssize_t>(image.size()) ||
      !setRecSlotFile(request.slot, media)) {
    closeSlot(slot);
    for (const char* companion : kCompanions) {
      forgetInode(hostPath(media + companion));
      ::unlink(hostPath(media + companion).c_str());
    }
    return fail(error, "cannot create the files of " + media);
  }
  // The slot is copied into the table with its descriptors still open; the local copy is not
  // closed.
  slots[request.slot] = slot;
  if (fileName != nullptr) *fileName = chosen;
  return true;
}

// Starts the buffer file with no .inf or .nav, and only one slot may keep it.
bool startTimeshift(int slot, byte svcType, int svcNum, int tuner, long long bitRateKbit,
                    std::string* error) {
  if (!checkStart(slot, svcType, svcNum, tuner, bitRateKbit, error)) return false;
  for (int i = 0; i < kRecordFileSlots; i++)
    if (slots[i].active && slots[i].timeshift)
      return fail(error, "slot " + std::to_string(i) + " already keeps the time-shift buffer");
  // The buffer always uses the same file name, and createFile truncates it, so a new start empties
  // the previous buffer.
  const std::string media = linuxPathOf(kTimeshiftFileName);
  Slot s;
  s.mediaFd = createFile(media);
  if (s.mediaFd < 0) return fail(error, "cannot create " + media);
  if (!setRecSlotFile(slot, media)) {
    closeSlot(s);
    return fail(error, "no room for the slot's file object");
  }
  s.active = true;
  s.timeshift = true;
  s.svcType = svcType;
  s.svcNum = static_cast<word>(svcNum);
  s.tuner = static_cast<byte>(tuner);
  s.fileName = kTimeshiftFileName;
  s.startTick = receiver().tick;
  s.startLocal = localSecondsNow();
  s.bitRateKbit = bitRateKbit;
  slots[slot] = s;
  return true;
}

bool stopRecording(int slot, std::string* error) {
  recorderCatchUp();
  if (slot < 0 || slot >= slotCount())
    return fail(error, "the receiver has no recorder slot " + std::to_string(slot));
  if (!slots[slot].active)
    return fail(error, "recorder slot " + std::to_string(slot) + " records nothing");
  // The catch-up above has already written the final size and duration before the files are
  // closed.
  finishSlot(slot);
  return true;
}

bool deleteRecording(const std::string& name, std::string* error) {
  recorderCatchUp();
  if (!checkRecordingName(name, error)) return false;
  const std::string fileName = withExtension(name);
  const std::string media = linuxPathOf(fileName);
  // Only the media file has to exist; for a missing companion the unlink simply fails and is
  // ignored.
  if (!exists(media)) return fail(error, "there is no recording " + media);
  if (!checkNotInUse(fileName, error)) return false;
  for (const char* companion : kCompanions) {
    const std::string host = hostPath(media + companion);
    forgetInode(host);
    ::unlink(host.c_str());
  }
  return true;
}

bool renameRecording(const std::string& oldName, const std::string& newName, std::string* error) {
  recorderCatchUp();
  if (!checkRecordingName(oldName, error) || !checkRecordingName(newName, error)) return false;
  const std::string from = linuxPathOf(withExtension(oldName));
  const std::string to = linuxPathOf(withExtension(newName));
  if (!exists(from)) return fail(error, "there is no recording " + from);
  // A recording that is being recorded or played cannot be renamed.
  if (!checkNotInUse(withExtension(oldName), error)) return false;
  if (withExtension(newName).size() > kMaxFileName)
    return fail(error, "the file name " + withExtension(newName) + " is too long for the firmware");
  // No companion may exist at the target, even one the source lacks, so nothing is overwritten.
  for (const char* companion : kCompanions)
    if (exists(to + companion)) return fail(error, to + companion + " exists already");
  // The target folder must already exist; none is created.
  const std::string folder = to.substr(0, to.rfind('/'));
  struct stat s {};
  if (::stat(hostPath(folder).c_str(), &s) != 0 || !S_ISDIR(s.st_mode))
    return fail(error, "there is no folder " + folder);
  for (const char* companion : kCompanions) {
    // Companions that the recording lacks are skipped.
    if (!exists(from + companion)) continue;
    if (::rename(hostPath(from + companion).c_str(), hostPath(to + companion).c_str()) != 0)
      return fail(error, "cannot rename " + from + companion);
  }
  return true;
}

void recorderCatchUp() {
  for (int i = 0; i < kRecordFileSlots; i++) catchUp(i);
}

// Closes every slot's files without catching up first.
void recorderReset() {
  for (Slot& slot : slots) closeSlot(slot);
}

}  // namespace sim

using namespace sim;

extern "C" {

// Returns 0 for a null block or a slot beyond the configured count, and 1 otherwise; an idle slot
// gives an all-zero block.
int TAP_Hdd_GetRecInfo(byte slot, TYPE_RecInfo* info) {
  if (info == nullptr || slot >= slotCount()) return 0;
  recorderCatchUp();
  std::memset(info, 0, sizeof *info);
  const Slot& s = slots[slot];
  if (!s.active) return 1;
  const auto seconds = static_cast<dword>(s.recordedTicks / 100);
  info->recType = s.timeshift ? kRecTypeTimeshift : kRecTypeNormal;
  info->tuner = s.tuner;
  info->svcType = s.svcType;
  info->svcNum = s.svcNum;
  // The time-shift buffer has no planned end: it reports what it holds.
  info->duration =
      s.timeshift ? static_cast<word>(std::min<dword>(seconds / 60, 0xFFFF)) : s.durationMinutes;
  info->startTime = dwordTime(s.startLocal);
  // endTime is startTime plus the reported duration in minutes, so for the buffer it moves forward
  // as the buffer grows.
  info->endTime = dwordTime(s.startLocal + static_cast<std::int64_t>(info->duration) * 60);
  info->secondsRecorded = seconds;
  // The memset and the limit of size - 1 keep the name NUL-terminated; startRecording already
  // refused names longer than kMaxFileName.
  std::strncpy(info->fileName, s.fileName.c_str(), sizeof info->fileName - 1);
  return 1;
}

}  // extern "C"
