#include "capture/event_record.h"

#include <fcntl.h>

#include <cstring>

#include "core/logging.h"
#include "platform/syslib.h"

namespace {

bool hasMagic(const byte* record) {
  return std::memcmp(record, kEvlgMagic, sizeof kEvlgMagic) == 0;
}

}  // namespace

EvlgCheck evlgValidate(const void* data, std::uint64_t size) {
  if (size % kEvlgRecordSize != 0) return kEvlgInvalidSize;
  if (size == 0 || data == nullptr) return kEvlgEmpty;
  const auto* first = static_cast<const byte*>(data);
  const byte* last = first + (size - kEvlgRecordSize);
  if (!hasMagic(first) || !hasMagic(last)) return kEvlgCorrupted;
  word version;
  std::memcpy(&version, first + offsetof(EventRecord, database_version), sizeof version);
  if (version != kEvlgVersion) return kEvlgUnsupportedVersion;
  return kEvlgValid;
}

void evlgInitRecord(EventRecord* record) {
  std::memset(record, 0, sizeof *record);
  std::memcpy(record->magic, kEvlgMagic, sizeof record->magic);
  record->database_version = kEvlgVersion;
  record->nextrecord = -1;
}

int evlgOpenAppend(const char* linuxPath, EvlgAppendFile* file) {
  file->linuxPath = linuxPath;
  file->fd = -1;
  file->length = 0;
  EvlStat before;
  file->existed = sys().stat(linuxPath, &before) == 0;
  const int fd = sys().open(linuxPath, O_WRONLY | O_CREAT | O_APPEND, 0666);
  if (fd < 0) {
    LogPrintf(2, "ERROR - saveEventinfo: Unable to open '%s'.", linuxPath);
    return -1;
  }
  const std::int64_t length = sys().lseek(fd, 0, SEEK_END);
  if (length < 0) {
    LogPrintf(2, "ERROR - saveEventinfo: Unable to find the end of '%s'.", linuxPath);
    sys().close(fd);
    return -1;
  }
  // A power cut in the middle of an append leaves part of a record behind the
  // whole ones; a record appended behind it would be out of step with every
  // record boundary, and the file would no longer validate. The part goes.
  const std::int64_t part = length % kEvlgRecordSize;
  if (part != 0) {
    LogPrintf(1, "ERROR - '%s' ends in %d bytes of a part record: cut back to %d records.",
              linuxPath, static_cast<int>(part), static_cast<int>(length / kEvlgRecordSize));
    if (sys().ftruncate(fd, length - part) != 0) {
      LogPrintf(2, "ERROR - saveEventinfo: Unable to cut '%s' back.", linuxPath);
      sys().close(fd);
      return -1;
    }
  }
  file->fd = fd;
  file->length = length - part;
  return 0;
}

int evlgWriteAppend(EvlgAppendFile* file, const EventRecord& record) {
  // A record that is only partly on disk would make the whole file fail the
  // size check, losing every earlier record for playback; so a failed write
  // puts the file back as it was.
  if (file->fd < 0) return -1;
  const int fd = file->fd;
  file->fd = -1;
  const std::int64_t written = sys().write(fd, &record, kEvlgRecordSize);
  if (written == kEvlgRecordSize) {
    sys().close(fd);
    return 0;
  }
  const char* linuxPath = file->linuxPath;
  const std::int64_t length = file->length;
  const int shown = written < 0 ? 0 : static_cast<int>(written);
  if (!file->existed && length == 0) {
    sys().close(fd);
    const int removed = sys().unlink(linuxPath);
    LogPrintf(2, "ERROR - saveEventinfo: Short write to '%s' (%d of %d bytes), file %s.", linuxPath,
              shown, kEvlgRecordSize, removed == 0 ? "removed" : "NOT removed");
    return -1;
  }
  const int restored = sys().ftruncate(fd, length);
  sys().close(fd);
  LogPrintf(2,
            "ERROR - saveEventinfo: Short write to '%s' (%d of %d bytes), file %s to %lld bytes.",
            linuxPath, shown, kEvlgRecordSize, restored == 0 ? "restored" : "NOT restored",
            static_cast<long long>(length));
  return -1;
}

int evlgAppendRecord(const char* linuxPath, const EventRecord& record) {
  EvlgAppendFile file;
  if (evlgOpenAppend(linuxPath, &file) != 0) return -1;
  return evlgWriteAppend(&file, record);
}
