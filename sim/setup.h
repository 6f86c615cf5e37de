// Switching the simulated receiver on: the output folder, the disk's folders
// and the firmware description file.
#pragma once

#include <string>

namespace sim {

/// Makes `outDir` fresh (emptied) with the disk folder "disk" behind "/mnt/hd",
/// the console file and the screenshot folder, and resets the receiver.
bool prepareReceiver(const std::string& outDir, std::string* error);

/// Writes "/ProgramFiles/Settings/FirmwareTMS.dat" as the settings ask
/// (valid, invalid, or not at all), and lays out the flash satellite table
/// for the receiver family they give.
void writeFirmwareDat();

/// The bytes of a firmware description file with one record for the simulated model.
std::string firmwareDatImage();

}  // namespace sim
