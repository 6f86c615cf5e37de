// Firmware file services over the simulated disk.
#pragma once

#include <cstddef>
#include <string>

namespace sim {

/// The normalised firmware path of `name` seen from the running plug-in's
/// current directory ("/" for the disk's root).
std::string firmwarePath(const std::string& name);
/// The host path of a firmware path.
std::string hostOfFirmwarePath(const std::string& fwPath);
/// Files the plug-in holds open through the firmware's file calls.
std::size_t openFirmwareFiles();
/// Closes every file the plug-in left open.
void closeAllFiles();

}  // namespace sim
