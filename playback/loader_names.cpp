// Finding and naming the played (or named) recording: its `.inf`, media file
// and folder, from the player, a recorder slot or an external request.
#include <cstdio>
#include <cstring>

#include "core/globals.h"
#include "core/logging.h"
#include "platform/tap_api.h"
#include "playback/loader.h"
#include "playback/loader_internal.h"
#include "support/files.h"
#include "support/paths.h"
#include "support/text_copy.h"

namespace loader {

// "/mnt/hd/DataFiles/" + a slot's file name + ".inf".
void slotInfPath(const TYPE_RecInfo& info, char* destination, std::size_t size) {
  std::snprintf(destination, size, "%s%.*s.inf", kDataFilesDir,
                static_cast<int>(strnlen(info.fileName, sizeof info.fileName)), info.fileName);
}

// Nothing is played: the recording of the live channel, if a slot makes one.
bool findLiveRecording() {
  int svcType = 0, svcNum = 0;
  TAP_Channel_GetCurrent(&svcType, &svcNum);
  bool found = false;
  for (int slot = 0; slot < kPlaybackSlots; slot++) {
    TYPE_RecInfo info{};
    TAP_Hdd_GetRecInfo(static_cast<byte>(slot), &info);
    if ((info.recType == 1 || info.recType == 2) && info.svcType == svcType &&
        info.svcNum == svcNum) {
      slotInfPath(info, gINFfullName, sizeof gINFfullName);
      gRecFlag = 1;
      gPlayInode = static_cast<dword>(HDD_GetInodeByFileName(gINFfullName));
      found = true;
    }
  }
  return found;
}

// The `.inf` named by an external request.
void nameExternalRecording() {
  LogPrintf(2, "External filename = '%s' '%s'.", gExternalDirectory, gExternalFileName);
  gPlaybackDirectory[0] = '\0';
  if (std::strncmp(gExternalDirectory, "/DataFiles", 10) == 0) {
    copyText(gPlaybackDirectory, sizeof gPlaybackDirectory, gExternalDirectory);
    gExternalMedia = 0;
    joinText(gINFfullName, sizeof gINFfullName, kMountPoint, gExternalDirectory, "/",
             gExternalFileName);
  } else {
    gExternalMedia = 1;
    joinText(gINFfullName, sizeof gINFfullName, gExternalDirectory, "/", gExternalFileName);
    if (std::strncmp(gExternalDirectory, "/mnt/hd/DataFiles", 17) == 0) {
      copyText(gPlaybackDirectory, sizeof gPlaybackDirectory, gExternalDirectory + kMountPrefix);
      gExternalMedia = 0;
    }
  }
  gPlayInode = gExternalInode;
}

// gMPGfullName, gINFfileName, gMPGfileName and gMPGLocation from gINFfullName.
void deriveNames() {
  const std::size_t length = strnlen(gINFfullName, sizeof gINFfullName);
  copyPrefix(gMPGfullName, sizeof gMPGfullName, gINFfullName, length >= 4 ? length - 4 : 0);
  const char* slash = std::strrchr(gINFfullName, '/');
  copyText(gINFfileName, sizeof gINFfileName, slash != nullptr ? slash + 1 : gINFfullName);
  const std::size_t fileLength = std::strlen(gINFfileName);
  copyPrefix(gMPGfileName, sizeof gMPGfileName, gINFfileName, fileLength >= 8 ? fileLength - 8 : 0);
  const std::size_t dirLength =
      slash != nullptr ? static_cast<std::size_t>(slash - gINFfullName) : 0;
  if (dirLength > kMountPrefix)
    copyPrefix(gMPGLocation, sizeof gMPGLocation, gINFfullName + kMountPrefix,
               dirLength - kMountPrefix);
  else
    gMPGLocation[0] = '\0';
}

}  // namespace loader
