#include <cstdint>
#include <cstdio>

#include "archive/archive_prep.h"
#include "core/globals.h"
#include "core/logging.h"
#include "playback/loader.h"
#include "support/plugin_files.h"

namespace {

// The loader's status for an archive request it refused.
constexpr int kStatusArchived = 19;
constexpr int kStatusNotLoaded = 20;

}  // namespace

int autoArchive(int inode) {
  if (gConfigActive != 0 || gDisplayActive != 0) {
    LogWriteEntry(2, "Attempt to auto 'Prepare for Archive' when OSD visible.");
    return -1;
  }
  if (inode == 0) {
    LogWriteEntry(2, "Attempt to auto 'Prepare for Archive' with no inode provided.");
    return -2;
  }
  // The recording is named by its link in the plug-in folder, which still
  // reaches it after a rename or a move within the disk.
  gExternalRSVP = 0;
  gExternalInode = static_cast<dword>(inode);
  gExternalCommand = 1;
  pluginFileName(gExternalFileName, sizeof gExternalFileName, static_cast<std::uint32_t>(inode),
                 ".INF");
  std::snprintf(gExternalDirectory, sizeof gExternalDirectory, "%s", kPluginFolderLinux);
  gSilentArchiveFlag = 1;
  gSilentArchiveStatus = kStatusNotLoaded;

  const int loaded = checkPlayback();
  if (loaded != 0) {
    if (copyEvlgToINF(static_cast<int>(gPlayInode)) == 1)
      LogWriteEntry(2, "Auto 'Prepare for Archive' request success.");
    else
      LogWriteEntry(2, "Auto 'Prepare for Archive' failed at copyEvlgToINF.");
  } else if (gSilentArchiveStatus == kStatusArchived) {
    LogWriteEntry(2, "Auto 'Prepare for Archive', found file already archived.");
  } else if (gSilentArchiveStatus == kStatusNotLoaded) {
    LogWriteEntry(2, "Auto 'Prepare for Archive', failed external archive, at checkPlayback.");
  }
  // Whatever the load left held (also after a refusal) is let go here.
  releaseEvlgRecords();
  gExternalCommand = 0;
  gSilentArchiveFlag = 0;
  return loaded != 0 ? 0 : -1;
}
