// The Unicode font files that the receiver keeps on its disk.
#pragma once

#include <string>

namespace sim {

/// Copies the generated ".ufnt" files into "/ProgramFiles/Settings/Fonts" of the
/// disk folder `diskDir`; false (with `error`) when a copy fails. Without a
/// font folder in this build nothing is copied.
bool installFonts(const std::string& diskDir, std::string* error);

}  // namespace sim
