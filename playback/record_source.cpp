// The record source of a load: the recording header, then the EVLG file mapped
// or the archive block read, and the held area validated.
#include <fcntl.h>
#include <sys/mman.h>

#include <cstring>

#include "core/globals.h"
#include "core/logging.h"
#include "platform/syslib.h"
#include "platform/tap_api.h"
#include "playback/evlg_processing.h"
#include "playback/loader.h"
#include "playback/loader_internal.h"
#include "support/dirstack.h"
#include "support/files.h"
#include "support/inf_data.h"
#include "support/plugin_files.h"
#include "support/time.h"

namespace loader {

// Reads the recording header; false when the `.inf` cannot be opened.
bool readInfHeader() {
  const int fd = sys().open(gINFfullName, O_RDONLY, 0);
  if (fd < 0) return false;
  std::memset(gINFrec, 0, sizeof gINFrec);
  std::size_t got = 0;
  while (got < sizeof gINFrec) {
    const std::int64_t n = sys().read(fd, gINFrec + got, sizeof gINFrec - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  sys().close(fd);
  return true;
}

// Opens and maps the recording's EVLG file shared and writable. A file that
// cannot be mapped counts as missing. An empty file is held without a mapping,
// so that validation reports it as empty.
bool mapEvlgFile() {
  char path[kPluginFilePathSize];
  pluginFilePath(path, sizeof path, gPlayInode, ".EVLG");
  const int fd = sys().open(path, O_RDWR, 0);
  if (fd < 0) return false;
  EvlStat st{};
  if (sys().fstat(fd, &st) != 0 || st.size < 0 || st.size > 0xFFFFFFFFLL) {
    sys().close(fd);
    return false;
  }
  // A power cut in the middle of an append leaves part of a record behind the
  // whole ones; the file would then fail validation and every record in it
  // would be lost for playback. Only the part record goes.
  const std::int64_t part = st.size % kEvlgRecordSize;
  if (part != 0) {
    const std::int64_t whole = st.size - part;
    LogPrintf(1, "ERROR - '%s' ends in %d bytes of a part record: cut back to %d records.", path,
              static_cast<int>(part), static_cast<int>(whole / kEvlgRecordSize));
    if (whole == 0) {
      sys().close(fd);
      sys().unlink(path);
      return false;
    }
    if (sys().ftruncate(fd, whole) != 0) {
      sys().close(fd);
      return false;
    }
    st.size = whole;
  }
  void* map = nullptr;
  if (st.size > 0) {
    map = sys().mmap(nullptr, static_cast<std::uint64_t>(st.size), PROT_READ | PROT_WRITE,
                     MAP_SHARED, fd, 0);
    if (map == MAP_FAILED) {
      sys().close(fd);
      return false;
    }
  }
  evlgSource = EvlgSource::File;
  gEvlgMemHandle = fd;
  gEvlgMemSize = static_cast<dword>(st.size);
  gEvlgMemMap = static_cast<byte*>(map);
  gEvlgMemPointer = static_cast<EventRecord*>(map);
  return true;
}

// Reads the archive block into a new buffer; false when it gives no data.
bool loadArchive() {
  dword size = 0;
  byte* data = nullptr;
  int rc = 0;
  {
    const SavedCurrentDir saved;
    TAP_Hdd_ChangeDir(gMPGLocation);
    rc = infData_Get(gINFfullName, kEvlgArchiveName, &size, &data);
  }
  if (rc == 0 || data == nullptr) {
    LogPrintf(3, "  Unable to load data from archive. Size = %ld, return code = %d.",
              static_cast<long>(size), rc);
    if (data != nullptr) TAP_MemFree(data);
    gHideArchive = 1;
    gHasArchive = 0;
    return false;
  }
  evlgSource = EvlgSource::Archive;
  gEvlgMemSize = size;
  gEvlgMemMap = data;
  gEvlgMemPointer = reinterpret_cast<EventRecord*>(data);
  LogPrintf(3, "  Loaded %ld EVLG records from archive.",
            static_cast<long>(size / kEvlgRecordSize));
  return true;
}

// Validates the held record area, with the loader's messages; on failure the
// set is released.
bool validateRecords() {
  const EvlgCheck check = evlgValidate(gEvlgMemMap, gEvlgMemSize);
  bool valid = check == kEvlgValid;
  if (check == kEvlgInvalidSize) {
    LogPrintf(2, "EVLG found with invalid file size (%lu).",
              static_cast<unsigned long>(gEvlgMemSize));
  } else {
    gEvlgMemRecs = static_cast<int>(gEvlgMemSize / kEvlgRecordSize);
    gEvlgErrorRecords = gEvlgMemRecs;
    LogPrintf(2, "EVLG records = %d.", gEvlgMemRecs);
    if (check == kEvlgEmpty) {
      LogWriteEntry(2, "EVLG found with zero records.");
    } else {
      gINFfirstRec = kNoRetainedRecord;
      gINFcurrentRec = -1;
      gDisplayLCN = -1;
      std::memset(gDisplayChannelName, 0, sizeof gDisplayChannelName);
      const EventRecord& first = gEvlgMemPointer[0];
      const EventRecord& last = gEvlgMemPointer[gEvlgMemRecs - 1];
      if (check == kEvlgCorrupted) {
        // The record starts are shown as far as the magic goes: a damaged
        // record need not hold a NUL anywhere near.
        LogPrintf(2, "First or last EVLG record invalid.  Possible corrupted file. [%.4s]/[%.4s].",
                  first.magic, last.magic);
      } else if (check == kEvlgUnsupportedVersion) {
        LogPrintf(2,
                  "Current playback file has an unsupported version (%d) of the EVLG file. "
                  "Current = %d.",
                  first.database_version, kEvlgVersion);
      }
    }
  }
  if (!valid) releaseEvlgRecords();
  return valid;
}

}  // namespace loader
