/*
 * Writes the loaded record set into the recording's `.inf` as the "EVLGARCHIVE" block, working
 * from the recording's folder, then deletes the inode's flag file whatever the write gave.
 */
#include <cstdint>

#include "archive/archive_prep.h"
#include "core/logging.h"
#include "platform/syslib.h"
#include "platform/tap_api.h"
#include "playback/loader.h"
#include "support/dirstack.h"
#include "support/inf_data.h"
#include "support/plugin_files.h"

int copyEvlgToINF(int inode) {
  int result = 0;
  {
    // The saved current directory comes back when this block closes, before the flag file is
    // handled.
    const SavedCurrentDir saved;
    TAP_Hdd_ChangeDir(gMPGLocation);
    LogPrintf(2, "About to copy %ld bytes of EVLG data into '%s'.", static_cast<long>(gEvlgMemSize),
              gINFfullName);
    result = infData_Set(gINFfullName, kEvlgArchiveName, gEvlgMemSize, gEvlgMemPointer);
  }
  if (result != 1)
    LogPrintf(1, "ERROR - Unable to write the EVLGARCHIVE block into '%s'.", gINFfullName);

  char flag[kPluginFilePathSize];
  pluginFilePath(flag, sizeof flag, static_cast<std::uint32_t>(inode), ".ARCH");
  // Removed even after a failed write, so the start-up scan for flag files does not try this
  // recording again.
  sys().unlink(flag);
  LogWriteEntry(2, "Deleting archive flag file.");
  return result;
}
