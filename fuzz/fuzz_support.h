// A simulated receiver for fuzz targets: the plug-in linked in, its disk in a
// scratch folder, set up once per process.
#pragma once

#include <string>

/// Prepares the receiver (first call only) and resets the plug-in's state.
void fuzzReceiver();

/// Writes `content` to a file of the receiver's disk.
void fuzzPutFile(const std::string& receiverPath, const std::string& content);
