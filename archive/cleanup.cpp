#include <cstdint>

#include "archive/archive_prep.h"
#include "core/logging.h"
#include "platform/tap_api.h"
#include "platform/tap_records.h"
#include "support/plugin_files.h"

namespace {

constexpr byte kPlainFileAttr = 0xD0;

}  // namespace

void archiveCleanUp() {
  LogWriteEntry(2, "Searching for Auto-Archive flag files.");
  TAP_Hdd_ChangeDir(kPluginFolder);
  TYPE_FolderEntry entry;
  const dword count = TAP_Hdd_FindFirst(&entry, ".ARCH");
  // As many entries as the first call counted: what TAP_Hdd_FindNext answers
  // is not a sign of the end on every firmware.
  for (dword i = 0; i < count; i++) {
    if (entry.attr == kPlainFileAttr) {
      entry.name[sizeof entry.name - 1] = '\0';
      std::uint32_t inode = 0;
      if (pluginFileInode(entry.name, ".ARCH", &inode)) {
        LogPrintf(2, "About to auto-archive inode '%d'.", static_cast<int>(inode));
        autoArchive(static_cast<int>(inode));
      } else {
        LogPrintf(2, "Skipping '%s', not an auto-archive flag file name.", entry.name);
      }
    }
    if (i + 1 < count) TAP_Hdd_FindNext(&entry);
  }
}
