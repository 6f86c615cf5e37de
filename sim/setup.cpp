#include "sim/setup.h"

#include <filesystem>

#include "sim/arena.h"
#include "sim/channels.h"
#include "sim/disk.h"
#include "sim/disk_fonts.h"
#include "sim/epg.h"
#include "sim/flash_time.h"
#include "sim/fw_files.h"
#include "sim/player.h"
#include "sim/receiver.h"
#include "sim/recorder.h"
#include "sim/recorder_slots.h"
#include "sim/screen.h"
#include "sim/tap_table.h"

namespace fs = std::filesystem;

namespace sim {
namespace {

void put32(std::string& s, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; i++) s[at + i] = static_cast<char>(v >> (8 * i));
}

}  // namespace

bool prepareReceiver(const std::string& outDir, std::string* error) {
  Receiver& r = receiver();
  std::error_code ec;
  fs::remove_all(outDir, ec);
  fs::create_directories(fs::path(outDir) / "disk" / "DataFiles", ec);
  fs::create_directories(fs::path(outDir) / "disk" / "ProgramFiles" / "Settings" / "Evlogue", ec);
  fs::create_directories(fs::path(outDir) / "screenshots", ec);
  if (ec) {
    *error = "cannot create the output folder " + outDir + ": " + ec.message();
    return false;
  }
  if (!installFonts((fs::path(outDir) / "disk").string(), error)) return false;
  const ReceiverSettings settings = r.settings;
  closeAllFiles();
  r = Receiver{};
  r.settings = settings;
  r.outDir = fs::absolute(outDir).lexically_normal().string();
  r.diskDir = r.outDir + "/disk";
  r.consolePath = r.outDir + "/console.txt";
  arenaInit();
  arenaReset();
  flashTimeReset();
  channelsReset();
  epgReset();
  resetInodes();
  screenReset();
  tapTableReset();
  recorderSlotsReset();
  recorderReset();
  playerReset();
  // The disk's folders get their inode numbers in a fixed order.
  for (const char* dir : {"", "/DataFiles", "/ProgramFiles", "/ProgramFiles/Settings",
                          "/ProgramFiles/Settings/Evlogue"})
    inodeOf(r.diskDir + dir);
  return true;
}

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
  image.replace(20, 348, record);
  return image;
}

void writeFirmwareDat() {
  buildFlashSatTable();  // the flash satellite table follows the receiver family
  const FirmwareDatKind kind = receiver().settings.firmwareDat;
  if (kind == FirmwareDatKind::Missing) return;
  std::string image = firmwareDatImage();
  if (kind == FirmwareDatKind::Invalid) put32(image, 0, 0x87654321);
  writeDiskFile("/mnt/hd/ProgramFiles/Settings/FirmwareTMS.dat", image);
}

}  // namespace sim
