// The Unicode font files that the receiver keeps on its disk.
#pragma once

#include <string>

namespace sim {

/// Copies the ".ufnt" files of the font folder (the build's generated fonts,
/// unless setFontFolder chose another) into "/ProgramFiles/Settings/Fonts" of
/// the disk folder `diskDir`; false (with `error`) when a copy fails. Without a
/// font folder nothing is copied.
bool installFonts(const std::string& diskDir, std::string* error);

/// Brings the fonts folder of `diskDir` back to what installFonts left: a font
/// that is missing or was changed since (size or time) is copied again, any
/// other file in the folder is removed. Cheap when nothing changed.
bool refreshFonts(const std::string& diskDir, std::string* error);

/// Takes the fonts from `folder` instead; a folder that does not exist or
/// holds no ".ufnt" file puts none on the disk.
void setFontFolder(const std::string& folder);

}  // namespace sim
