/*
 * Finds, loads and keeps the firmware description file, then looks up this receiver's model record
 * in it. loadImage reads the whole file once from the first folder that has it and keeps it only
 * if FirmwareDatRecords accepts the header. image and imageSize persist until resetFirmwareDat.
 * FirmwareDatFindModel walks the records comparing model ids with the system id, and GetSystemType
 * caches the matching record's system type.
 */
#include "support/firmware_dat.h"

#include <cstddef>
#include <cstring>

#include "platform/tap_api.h"
#include "support/dirstack.h"
#include "support/plugin_files.h"
#include "support/support_state.h"

namespace {

constexpr char kFileName[] = "FirmwareTMS.dat";
// A larger file is not a description file.
constexpr dword kMaxFileSize = 4 * 1024 * 1024;

// The loaded file, allocated with TAP_MemAlloc and freed only by resetFirmwareDat; null until a
// load succeeds.
byte* image = nullptr;
dword imageSize = 0;
// 0 means not found yet, so a receiver without a matching record searches again on every call.
dword systemType = 0;

// Changes into the folder that holds the file, searched like the settings
// file: the current directory, else the most specific of "/ProgramFiles",
// "/ProgramFiles/Settings" and "/ProgramFiles/Settings/Evlogue". False when
// none has it.
bool enterFolderWithFile() {
  // A hit in the current folder needs no change of folder; otherwise each absolute place is
  // entered in turn.
  if (TAP_Hdd_Exist(kFileName)) return true;
  static const char* const places[] = {kPluginFolder, "/ProgramFiles/Settings", "/ProgramFiles"};
  for (const char* place : places) {
    if (HDD_ChangeDir(place) && TAP_Hdd_Exist(kFileName)) return true;
  }
  return false;
}

bool loadImage() {
  // Held for the whole call, since enterFolderWithFile changes the current folder.
  const SavedCurrentDir saved;
  bool loaded = false;
  if (enterFolderWithFile()) {
    TYPE_File* file = TAP_Hdd_Fopen(kFileName);
    if (file != nullptr) {
      const dword size = TAP_Hdd_Flen(file);
      // Refusing sizes above 4 MiB before allocating also keeps size + 1 from overflowing.
      byte* data = size <= kMaxFileSize ? static_cast<byte*>(TAP_MemAlloc(size + 1)) : nullptr;
      // The buffer is kept only after a full read and a valid header; otherwise it is freed, image
      // stays null, and the next LoadFirmwareDat tries again.
      if (data != nullptr && TAP_Hdd_Fread(data, size, 1, file) == 1 &&
          FirmwareDatRecords(data, size, nullptr, nullptr)) {
        image = data;
        imageSize = size;
        loaded = true;
      } else if (data != nullptr) {
        TAP_MemFree(data);
      }
      TAP_Hdd_Fclose(file);
    }
  }
  return loaded;
}

}  // namespace

dword readU32(const byte* p) {
  return static_cast<dword>(p[0]) | static_cast<dword>(p[1]) << 8 | static_cast<dword>(p[2]) << 16 |
         static_cast<dword>(p[3]) << 24;
}

word readU16(const byte* p) {
  return static_cast<word>(p[0] | p[1] << 8);
}

int FirmwareDatRecords(const byte* data, dword size, const byte** firstRecord, const byte** end) {
  if (data == nullptr || size < kFirmwareDatHeaderSize) return 0;
  // The header holds the magic at offset 0, a word at 8 that must be 0, and the record count at
  // 12.
  if (readU32(data) != kFirmwareDatMagic || readU32(data + 8) != 0) return 0;
  // Its count, but never more whole records than the file has behind the header.
  const dword present = (size - kFirmwareDatHeaderSize) / kFirmwareDatRecordSize;
  // Example: 1020 bytes give (1020 - 20) / 348 = 2 whole records, so a count field of 5 becomes 2.
  const dword count = readU32(data + 12) < present ? readU32(data + 12) : present;
  if (firstRecord != nullptr) *firstRecord = data + kFirmwareDatHeaderSize;
  if (end != nullptr)
    *end = data + kFirmwareDatHeaderSize + static_cast<std::size_t>(count) * kFirmwareDatRecordSize;
  return 1;
}

int LoadFirmwareDat(const byte** file, const byte** firstRecord, const byte** end) {
  // The first successful load is kept; a failed load is retried on each call.
  if (image == nullptr && !loadImage()) return 0;
  if (file != nullptr) *file = image;
  return FirmwareDatRecords(image, imageSize, firstRecord, end);
}

word GetSysID() {
  return static_cast<word>(TAP_GetSystemId());
}

const byte* FirmwareDatFindModel() {
  const byte* record = nullptr;
  const byte* end = nullptr;
  if (!LoadFirmwareDat(nullptr, &record, &end)) return nullptr;
  for (; record < end; record += kFirmwareDatRecordSize) {
    // The first record whose model id matches wins.
    if (readU16(record + kFirmwareDatModelId) == GetSysID()) return record;
  }
  return nullptr;
}

dword GetSystemType() {
  if (systemType == 0) {
    const byte* model = FirmwareDatFindModel();
    if (model != nullptr) systemType = readU32(model + kFirmwareDatSystemType);
  }
  return systemType;
}

void resetFirmwareDat() {
  if (image != nullptr) TAP_MemFree(image);
  image = nullptr;
  // Clearing the cached type with the image makes the next GetSystemType search a freshly loaded
  // file.
  systemType = 0;
}
