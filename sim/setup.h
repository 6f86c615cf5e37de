// Switching the simulated receiver on: the output folder, the disk's folders
// and the firmware description file.
#pragma once

#include <string>

namespace sim {

/// The file that marks an output folder as the simulator's own.
constexpr char kOutputMarker[] = ".evlogue-sim-output";
/// The disk's inode numbers, kept so that a run can be resumed on its disk.
constexpr char kInodeLog[] = "inodes.txt";

/// Takes `outDir` as the output folder: a folder that does not exist yet is
/// made, an empty one is taken; either gets the marker file. A folder with
/// the marker is emptied. Anything else (a non-empty folder without the
/// marker, a file, a symbolic link) is refused and left as it is.
bool claimOutputFolder(const std::string& outDir, std::string* error);

/// Claims `outDir` (claimOutputFolder) with the disk folder "disk" behind
/// "/mnt/hd", the console file and the screenshot folder, and resets the receiver.
bool prepareReceiver(const std::string& outDir, std::string* error, bool resume = false);

/// Puts the receiver that prepareReceiver made back to switch-on for the next
/// run in the same process (a fuzz target's next input): default settings,
/// the disk emptied but for the installed fonts, inode numbers from the
/// start, and the arena, plug-in memory, call counts, open files, clock,
/// channels, EPG, screen, plug-in table, recorders and player as
/// prepareReceiver leaves them. Keeps no inode log. The plug-in is attached
/// again by the caller (attachLinkedPlugin), its state reset with resetPlugin.
bool restartReceiver(std::string* error);

/// restartReceiver, and the rest of the output folder as prepareReceiver
/// leaves it: everything beside the disk, the console and the marker goes
/// (screenshots, removable disks, files of samples), the screenshot folder
/// stays, empty. For a program that runs many scenarios in one output folder.
bool restartReceiverFolder(std::string* error);

/// Writes "/ProgramFiles/Settings/FirmwareTMS.dat" as the settings ask
/// (valid, invalid, or not at all), and lays out the flash satellite table
/// for the receiver family they give.
void writeFirmwareDat();

/// The bytes of a firmware description file with one record for the simulated model.
std::string firmwareDatImage();

}  // namespace sim
