/*
 * Gets the simulated receiver ready to run over a host output folder. claimOutputFolder takes or
 * refuses the folder and marks it. prepareReceiver lays out the disk tree, installs fonts, resets
 * every subsystem through resetReceiverState and starts the inode log. The restart functions
 * return an already prepared receiver to that state for the next run in the same process. They
 * rely on the folder paths that prepareReceiver leaves in the Receiver singleton, so it must run
 * first. The firmware description file is built from the receiver's settings and written on the
 * simulated disk.
 */
#include "sim/setup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "sim/arena.h"
#include "sim/channels.h"
#include "sim/disk.h"
#include "sim/disk_fonts.h"
#include "sim/epg.h"
#include "sim/faults.h"
#include "sim/flash_time.h"
#include "sim/folder_sweep.h"
#include "sim/fw_files.h"
#include "sim/player.h"
#include "sim/plugin.h"
#include "sim/plugin_memory.h"
#include "sim/receiver.h"
#include "sim/recorder.h"
#include "sim/recorder_slots.h"
#include "sim/screen.h"
#include "sim/tap_table.h"
#include "sim/web_front.h"
#include "support/plugin_files.h"

namespace fs = std::filesystem;

namespace sim {
namespace {

// Stores v little-endian in the four bytes from `at`, low byte first: 0x01020304 gives 04 03 02
// 01. `s` must already hold at + 4 bytes.
void put32(std::string& s, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; i++) s[at + i] = static_cast<char>(v >> (8 * i));
}

// The receiver's state as switch-on leaves it, on the disk of `outDir` (a
// copy: the caller may pass the receiver's own); with `defaults` the settings too.
void resetReceiverState(std::string outDir, bool defaults) {
  Receiver& r = receiver();
  // The settings are taken before the receiver is replaced, so without `defaults` they survive the
  // reset.
  const ReceiverSettings settings = defaults ? ReceiverSettings{} : r.settings;
  // Open files are closed while the old receiver state still describes them.
  closeAllFiles();
  r = Receiver{};
  r.settings = settings;
  // outDir is a by-value copy, so moving it in stays valid even when the caller passed r.outDir,
  // which the assignment above has just cleared.
  r.outDir = std::move(outDir);
  r.diskDir = r.outDir + "/disk";
  r.consolePath = r.outDir + "/console.txt";
  arenaInit();
  arenaReset();
  resetPluginMemory();
  flashTimeReset();
  channelsReset();
  epgReset();
  resetInodes();
  resetSysCalls();
  closePluginFiles();
  resetOpenFilesPeak();
  screenReset();
  tapTableReset();
  peerReset();
  webReset();
  recorderSlotsReset();
  recorderReset();
  playerReset();
}

// The disk's folders get their inode numbers in a fixed order.
void numberDiskFolders() {
  const std::string& disk = receiver().diskDir;
  // inodeOf's result is dropped: the call is made for the number it hands out. The disk root comes
  // first, so the order is the same in every run.
  for (const char* dir :
       {"", "/DataFiles", "/ProgramFiles", "/ProgramFiles/Settings", kPluginFolder})
    inodeOf(disk + dir);
}

}  // namespace

// Expects a non-null `error`. symlink_status judges a symbolic link as itself, so a link is
// refused even when it points at a folder.
bool claimOutputFolder(const std::string& outDir, std::string* error) {
  std::error_code ec;
  if (outDir.empty()) {
    *error = "no output folder given";
    return false;
  }
  const fs::path dir(outDir);
  const fs::file_status status = fs::symlink_status(dir, ec);
  if (fs::exists(status)) {
    if (!fs::is_directory(status)) {
      *error = "refusing the output folder " + outDir + ": it is " +
               (fs::is_symlink(status) ? "a symbolic link" : "a file") +
               ", not a folder; give a new or empty folder";
      return false;
    }
    // The marker counts only as a regular file in the folder itself, not as a link.
    const bool marked = fs::is_regular_file(fs::symlink_status(dir / kOutputMarker, ec));
    const bool empty = fs::is_empty(dir, ec);
    if (ec) {
      *error = "cannot read the output folder " + outDir + ": " + ec.message();
      return false;
    }
    // An empty unmarked folder is taken as new; a marked one is emptied whatever it holds.
    if (!marked && !empty) {
      *error = "refusing the output folder " + outDir +
               ": it is not empty and evlogue-sim did not make it (it has no " + kOutputMarker +
               "); give a new or empty folder";
      return false;
    }
    // A folder of an earlier run: everything in it is the simulator's.
    std::vector<fs::path> entries;
    // The entries are gathered first and removed afterwards, so nothing is removed under a live
    // directory iterator. Removal stops at the first error, which the check below reports.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
      entries.push_back(it->path());
    for (const fs::path& entry : entries)
      if (!ec) fs::remove_all(entry, ec);
  } else {
    fs::create_directories(dir, ec);
  }
  // The marker is written anew in every case, also after the emptying removed the old one.
  if (!ec) {
    std::ofstream marker(dir / kOutputMarker);
    marker << "Made by evlogue-sim: the simulator empties this folder at its next run.\n";
    // A failed write becomes an error code, so one message covers it and the filesystem errors.
    if (!marker) ec = std::make_error_code(std::errc::io_error);
  }
  if (ec) {
    *error = "cannot prepare the output folder " + outDir + ": " + ec.message();
    return false;
  }
  return true;
}

bool prepareReceiver(const std::string& outDir, std::string* error, bool resume) {
  // With `resume` the folder is not emptied. It must carry both the marker and the inode log of an
  // earlier run, and the disk found there is kept.
  if (resume) {
    // The disk of an earlier run, cut off or finished, goes on as it is.
    std::error_code ec;
    if (!fs::is_regular_file(fs::path(outDir) / kOutputMarker, ec) ||
        !fs::is_regular_file(fs::path(outDir) / kInodeLog, ec)) {
      *error = "cannot resume on " + outDir + ": it is not the output folder of an earlier run";
      return false;
    }
  } else if (!claimOutputFolder(outDir, error)) {
    return false;
  }
  std::error_code ec;
  fs::create_directories(fs::path(outDir) / "disk" / "DataFiles", ec);
  fs::create_directories(fs::path(outDir) / "disk" / "ProgramFiles" / "Settings" / "Evlogue", ec);
  fs::create_directories(fs::path(outDir) / "screenshots", ec);
  if (ec) {
    *error = "cannot create the output folder " + outDir + ": " + ec.message();
    return false;
  }
  if (!installFonts((fs::path(outDir) / "disk").string(), error)) return false;
  // The receiver keeps an absolute, normalised path: "out/./run" run from "/work" becomes
  // "/work/out/run".
  resetReceiverState(fs::absolute(outDir).lexically_normal().string(), false);
  // The log starts after the reset has cleared the inode numbers, and numberDiskFolders follows,
  // so the disk folders receive the first numbers.
  if (!startInodeLog(receiver().outDir + "/" + kInodeLog, resume)) {
    *error = "cannot write " + receiver().outDir + "/" + kInodeLog;
    return false;
  }
  numberDiskFolders();
  return true;
}

bool restartReceiver(std::string* error) {
  Receiver& r = receiver();
  // An empty diskDir means prepareReceiver has not run, since a default receiver has none.
  if (r.diskDir.empty()) {
    *error = "no receiver to restart: prepareReceiver first";
    return false;
  }
  closeAllFiles();
  // Everything on the disk goes but its own folders (real folders, not
  // links), emptied in place (a folder made afresh costs more than one looked
  // into), and the fonts' folder, whose files are checked instead.
  const struct {
    std::string path;
    const char* own[2];
  } folders[] = {
      {r.diskDir, {"DataFiles", "ProgramFiles"}},
      {r.diskDir + "/DataFiles", {}},
      {r.diskDir + "/ProgramFiles", {"Settings"}},
      {r.diskDir + "/ProgramFiles/Settings", {"Evlogue", "Fonts"}},
      {r.diskDir + kPluginFolder, {}},
  };
  for (const auto& folder : folders)
    sweepFolder(folder.path, [&](const SweptEntry& entry) {
      if (!entry.folder) return false;
      for (const char* own : folder.own)
        if (own != nullptr && std::strcmp(entry.name, own) == 0) return true;
      return false;
    });
  // Any listed folder that is missing is made again. The array lists parents before children, so
  // each mkdir finds its parent; EEXIST is the usual case.
  for (const auto& folder : folders)
    if (::mkdir(folder.path.c_str(), 0777) != 0 && errno != EEXIST) {
      *error = "cannot empty the disk " + r.diskDir + ": " + std::strerror(errno);
      return false;
    }
  // The kept fonts are checked by refreshFonts rather than installed again.
  if (!refreshFonts(r.diskDir, error)) return false;
  (void)!::truncate(r.consolePath.c_str(), 0);  // the console of the run before
  // Unlike prepareReceiver, this restores the default settings. r.outDir is copied into the call,
  // so replacing the receiver cannot clear it underneath.
  resetReceiverState(r.outDir, true);
  numberDiskFolders();
  return true;
}

bool restartReceiverFolder(std::string* error) {
  if (!restartReceiver(error)) return false;
  const Receiver& r = receiver();
  // The disk and the console were made ready by restartReceiver; the rest goes.
  const std::string disk = fs::path(r.diskDir).filename().string();
  const std::string console = fs::path(r.consolePath).filename().string();
  // Only the disk, the console and the marker are kept at the top of the output folder. Everything
  // else, the inode log and the screenshot folder included, is removed, and the screenshot folder
  // is then made again, empty.
  const bool read = sweepFolder(r.outDir, [&](const SweptEntry& entry) {
    return entry.name == disk || entry.name == console || entry.name == std::string(kOutputMarker);
  });
  std::error_code ec;
  fs::create_directories(fs::path(r.outDir) / "screenshots", ec);
  if (!read || ec) {
    *error = "cannot empty the output folder " + r.outDir;
    return false;
  }
  return true;
}

// Builds a 20-byte header followed by one 348-byte record, all other bytes zero; the word at 12 is
// 1, matching the single record. Fields are little-endian: a modelId of 0x0102 gives bytes 02 then
// 01 at the start of the record.
std::string firmwareDatImage() {
  const ReceiverSettings& s = receiver().settings;
  std::string image(20 + 348, '\0');
  put32(image, 0, 0x12345678);
  put32(image, 12, 1);
  std::string record(348, '\0');
  record[0] = static_cast<char>(s.modelId);
  record[1] = static_cast<char>(s.modelId >> 8);
  put32(record, 292, s.systemType);
  put32(record, 320, s.remoteType);
  put32(record, 324, s.recSlots);
  record[328] = static_cast<char>(s.recExtension);
  // The record is copied over the zero bytes behind the header, so the image stays 368 bytes.
  image.replace(20, 348, record);
  return image;
}

void writeFirmwareDat() {
  // The table is built even when no file is written.
  buildFlashSatTable();  // the flash satellite table follows the receiver family
  const FirmwareDatKind kind = receiver().settings.firmwareDat;
  if (kind == FirmwareDatKind::Missing) return;
  std::string image = firmwareDatImage();
  // An invalid file differs from a valid one only in its first word.
  if (kind == FirmwareDatKind::Invalid) put32(image, 0, 0x87654321);
  writeDiskFile("/mnt/hd/ProgramFiles/Settings/FirmwareTMS.dat", image);
}

}  // namespace sim
