#include <sys/mman.h>

#include "archive/remember.h"
#include "core/globals.h"
#include "core/logging.h"
#include "platform/syslib.h"
#include "platform/tap_api.h"
#include "playback/loader.h"
#include "support/dirstack.h"
#include "support/inf_data.h"

int syncEvlgToDisk() {
  if (gHasArchive == 0) {
    const int result = sys().msync(gEvlgMemMap, gEvlgMemSize, MS_SYNC);
    if (result != 0)
      LogPrintf(1, "ERROR - Unable to write the EVLG records back, msync = %d.", result);
    return result;
  }
  const SavedCurrentDir saved;
  TAP_Hdd_ChangeDir(gMPGLocation);
  // infData_Set appends the new block before it removes the old one, and
  // takes the new one back when it cannot finish: the `.inf` always holds one
  // complete set. A chain it cannot read to its end is left alone (logged).
  const int result = infData_Set(gINFfullName, kEvlgArchiveName, gEvlgMemSize, gEvlgMemPointer);
  LogPrintf(3, "Saving EVLG to archive '%s', return code = %d.", gINFfileName, result);
  return result;
}
