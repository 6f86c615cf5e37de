#include <cstdint>

#include "archive/archive_prep.h"
#include "support/plugin_files.h"
#include "core/logging.h"
#include "platform/syslib.h"
#include "platform/tap_api.h"
#include "playback/loader.h"
#include "support/dirstack.h"
#include "support/inf_data.h"

int copyEvlgToINF(int inode) {
  HDD_TAP_PushDir();
  TAP_Hdd_ChangeDir(gMPGLocation);
  LogPrintf(2, "About to copy %ld bytes of EVLG data into '%s'.", static_cast<long>(gEvlgMemSize),
            gINFfullName);
  const int result = infData_Set(gINFfullName, kEvlgArchiveName, gEvlgMemSize, gEvlgMemPointer);
  HDD_TAP_PopDir();

  char flag[kPluginFilePathSize];
  pluginFilePath(flag, sizeof flag, static_cast<std::uint32_t>(inode), ".ARCH");
  sys().unlink(flag);
  LogWriteEntry(2, "Deleting archive flag file.");
  return result;
}
