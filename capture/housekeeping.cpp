#include "capture/housekeeping.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/logging.h"
#include "platform/syslib.h"
#include "platform/tap_api.h"
#include "platform/tap_records.h"
#include "support/plugin_files.h"

namespace {

constexpr byte kPlainFileAttr = 0xD0;

// Deletes `name` from the firmware's current directory when it is there.
void deleteFile(const char* name) {
  if (!TAP_Hdd_Exist(name)) return;
  LogPrintf(3, "  Deleting file='%s'.", name);
  TAP_Hdd_Delete(name);
}

// The three files of the recording `inode` whose link is `linkName`.
void removeRecordingFiles(const char* linkName, std::uint32_t inode) {
  char name[64];
  std::snprintf(name, sizeof name, "%.50s", linkName);
  deleteFile(name);
  pluginFileName(name, sizeof name, inode, ".EVLG");
  deleteFile(name);
  pluginFileName(name, sizeof name, inode, ".ARCH");
  deleteFile(name);
}

// Removes the files of the recording whose link `entry` is when the link is
// the inode's last name; true when it did. Only links the writer named are
// looked at: the other files are named from the link's inode, and a file of
// another name was not made here.
bool cleanIfOrphaned(const char* folderPath, TYPE_FolderEntry* entry) {
  entry->name[sizeof entry->name - 1] = '\0';
  std::uint32_t inode = 0;
  if (!pluginFileInode(entry->name, ".INF", &inode)) return false;
  char path[256];
  std::snprintf(path, sizeof path, "%.100s/%.50s", folderPath, entry->name);
  EvlStat st{};
  if (sys().stat(path, &st) != 0 || st.nlink != 1) return false;
  LogPrintf(3, "  File to be deleted='%s'.", path);
  removeRecordingFiles(entry->name, inode);
  return true;
}

}  // namespace

dword performHousekeeping() {
  Housekeeping();
  return 0;
}

int Housekeeping() {
  LogWriteEntry(3, "Housekeeping routine.");
  TAP_Hdd_ChangeDir("/");
  // Down to the plug-in folder one step at a time, from the drive's root.
  for (const char* rest = kPluginFolder + 1; *rest != '\0';) {
    const char* slash = std::strchr(rest, '/');
    const int length = static_cast<int>(slash != nullptr ? slash - rest : std::strlen(rest));
    char folder[64];
    std::snprintf(folder, sizeof folder, "%.*s", length, rest);
    if (!TAP_Hdd_Exist(folder)) return 0;
    TAP_Hdd_ChangeDir(folder);
    rest += length + (slash != nullptr ? 1 : 0);
  }
  const char* folderPath = kPluginFolderLinux;

  TYPE_FolderEntry entry;
  const dword count = TAP_Hdd_FindFirst(&entry, ".INF");
  LogPrintf(3, "  Count of .INF files in dir = %d.", static_cast<int>(count));
  int cleaned = 0;
  // As many entries as the first call counted: what TAP_Hdd_FindNext answers
  // is not a sign of the end on every firmware.
  for (dword i = 0; i < count; i++) {
    if (entry.attr == kPlainFileAttr && cleanIfOrphaned(folderPath, &entry)) cleaned++;
    if (i + 1 < count) TAP_Hdd_FindNext(&entry);
  }
  LogPrintf(2, "  Total files cleaned up = %d.", cleaned);
  return 0;
}
