#include "capture/event_writer.h"

#include <errno.h>
#include <fcntl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "capture/event_record.h"
#include "config/settings.h"
#include "core/logging.h"
#include "platform/syslib.h"
#include "platform/tap_api.h"
#include "platform/tap_records.h"
#include "support/dirstack.h"
#include "support/files.h"
#include "support/flash_tables.h"
#include "support/text_copy.h"

namespace {

constexpr std::size_t kFileNameSize = kPluginFilePathSize;

void pluginFile(char (&path)[kFileNameSize], int inode, const char* extension) {
  pluginFilePath(path, sizeof path, static_cast<std::uint32_t>(inode), extension);
}

// The record image is built here rather than on the stack: the firmware's
// plug-in thread runs one call at a time, and the image is 8892 bytes.
EventRecord image;

// Makes sure the plug-in folder exists; the firmware's current directory is
// left as it was.
void ensurePluginFolder() {
  int found = 0;
  {
    const SavedCurrentDir saved;
    found = HDD_ChangeDir(kPluginFolder);
  }
  if (found) return;
  LogPrintf(2, "ERROR - Directory '%s' not found, creating one.", kPluginFolder);
  sys().mkdir(kPluginFolderLinux, 0777);
}

// The hard link that identifies the recording; -1 when it could not be made.
int linkRecording(int inode, const char* infName) {
  char linkName[kFileNameSize];
  pluginFile(linkName, inode, ".INF");
  // A link that is there already belongs to this recording (the plug-in was
  // restarted while it recorded): it stays, and no new flag is made. "Not
  // there" is the usual answer; any other failure of the test is logged, and
  // the link is then made as for a missing one.
  const int test = sys().open(linkName, O_RDONLY, 0);
  if (test >= 0) {
    sys().close(test);
    return 0;
  }
  if (errno != ENOENT)
    LogPrintf(2, "ERROR - saveEventinfo: Unable to test for the hard link '%s', ERRNO = %d.",
              linkName, errno);
  if (sys().link(infName, linkName) != 0) {
    LogPrintf(2, "ERROR - saveEventinfo: Unable to create hard link from '%s' to %s'  ERRNO = %d.",
              infName, linkName, errno);
    return -1;
  }
  LogPrintf(2, "saveEventinfo: Hard link from '%s' to %s' successful.", infName, linkName);
  if (mValAutoArchive) {
    LogPrintf(2, "Creating auto-archive flag file for inode %010d.ARCH", inode);
    char flagName[kFileNameSize];
    pluginFile(flagName, inode, ".ARCH");
    const int fd = sys().open(flagName, O_WRONLY | O_CREAT | O_APPEND, 0666);
    if (fd >= 0)
      sys().close(fd);
    else
      LogPrintf(1, "ERROR - Unable to create the auto-archive flag file '%s', ERRNO = %d.",
                flagName, errno);
  }
  return 0;
}

void fillChannel(const EPGInfo& event) {
  TYPE_TapChInfo channel;
  std::memset(&channel, 0, sizeof channel);
  const int found = TAP_Channel_GetInfo(static_cast<int>(event.servicetype),
                                        static_cast<int>(event.servicenum), &channel);
  if (found) {
    image.lcn = channel.logicalChNum;
    copyPrefix(image.chname, sizeof image.chname, channel.chName, sizeof channel.chName);
  }
  LogPrintf(2, "  'TAP_Channel_GetInfo' returned %d for service %d, type %d. %d = %s", found,
            static_cast<int>(event.servicenum), static_cast<int>(event.servicetype), image.lcn,
            image.chname);
  SatInfo satellite;
  if (found && FlashSatTablesGetInfo(channel.satIdx, &satellite)) {
    image.satflag = 1;
    image.satposition = satellite.position;
  }
}

void fillEvent(const EPGInfo& event) {
  image.eventid = event.eventid;
  image.datastatus = event.datastatus;
  image.runningstatus = static_cast<byte>(event.runningstatus);
  image.starttime = event.starttime;
  image.endtime = event.endtime;
  image.timezone = event.timezone;
  image.duration = event.duration;
  image.satindex = event.satindex;
  image.networkid = event.networkid;
  image.tsid = event.tsid;
  image.serviceid = event.serviceid;
  image.servicetype = static_cast<byte>(event.servicetype);
  image.servicenum = event.servicenum;
  // The language code is three bytes as broadcast, NULs among them kept.
  std::memcpy(image.lang, event.lang, 3);
  image.lang[3] = '\0';
  image.parental = event.parental;
  image.namelength = event.namelength;
  image.descriptionlength = event.descriptionlength;
  image.textlength = event.textlength;
  copyPrefix(image.name, sizeof image.name, event.name,
             std::min<std::size_t>(event.namelength, sizeof event.name));
  copyPrefix(image.description, sizeof image.description, event.description,
             std::min<std::size_t>(event.descriptionlength, sizeof event.description));
  // Only the first segment of the extended text is kept; textlength still
  // counts all of them.
  copyPrefix(image.text, sizeof image.text, event.text,
             std::min<std::size_t>(event.textlength, sizeof event.text));
  image.citid = event.citid;
  image.genre = event.genre;
  image.sourceflag = event.sourceflag;
  image.eventextra = event.eventextra;
  image.icechannel = event.icechannel;
  std::memcpy(image.unknown15, event.unknown15, sizeof image.unknown15);
}

}  // namespace

int saveEventInfo(int inode, dword recordedSeconds, dword blocks, int* counter, const char* infName,
                  EPGInfo event) {
  if (event.starttime == 0 || event.endtime == 0 || inode == 0 || counter == nullptr) return -1;
  LogPrintf(2, "  Saving iNode %d.", inode);
  ensurePluginFolder();
  if (infName != nullptr && linkRecording(inode, infName) != 0) return -1;

  // The file is opened before the record is built: when it cannot be, the
  // log shows the failure alone, and no sequence number is taken.
  char evlgName[kFileNameSize];
  pluginFile(evlgName, inode, ".EVLG");
  EvlgAppendFile file;
  if (evlgOpenAppend(evlgName, &file) != 0) return -1;

  evlgInitRecord(&image);
  word mjd = 0;
  byte hour = 0, minute = 0, second = 0;
  TAP_GetTime(&mjd, &hour, &minute, &second);
  LogPrintf(2, "  Writing EVLG record for eventID [0x%08x].", static_cast<unsigned>(event.eventid));
  fillChannel(event);
  image.sequence = static_cast<dword>(*counter + 1);
  LogPrintf(2, "  Sequence = %d.  LCN = %d.", *counter + 1, image.lcn);
  image.record_timestamp = static_cast<dword>(mjd) * 65536 + hour * 256 + minute;
  image.record_seconds = second;
  image.recordedsec = recordedSeconds;
  image.blocks = blocks;
  fillEvent(event);

  // The counter follows the file: a record that did not reach the disk takes
  // no sequence number, so the numbers in a file stay consecutive.
  if (evlgWriteAppend(&file, image) != 0) return -1;
  (*counter)++;
  return 0;
}
