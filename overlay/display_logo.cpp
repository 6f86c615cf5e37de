// The channel logo in the guide's header: from the logo manager, else from a
// JPEG file named after the channel.
#include <cinttypes>
#include <cstdio>

#include "capture/event_record.h"
#include "config/geometry.h"
#include "config/settings.h"
#include "core/globals.h"
#include "core/logging.h"
#include "logos/logo_manager.h"
#include "overlay/display.h"
#include "overlay/overlay_state.h"
#include "platform/tap_api.h"
#include "playback/loader.h"
#include "support/charset.h"
#include "support/dirstack.h"
#include "support/flash_tables.h"
#include "support/paths.h"

namespace {

// Byte offset in gINFrec of the service type; a value of 1 prefixes the logo name with "r_".
constexpr std::size_t kInfServiceTypeOffset = 29;  ///< 1: a radio recording
constexpr const char* kJpegFolders[] = {"/ProgramFiles/Settings/Logos", "/PhotoFiles/Logos",
                                        "/PhotoFiles/Settings/Logos"};

// The channel ID from the last loaded record; 0 when its satellite is unknown.
std::uint64_t channelIdOfRecords() {
  // Takes the channel from the last loaded record; with no records the ID is 0 and the caller
  // looks the logo up by name.
  const EventRecord* r = gEvlgMemRecs > 0 ? evlgRecord(gEvlgMemRecs - 1) : nullptr;
  if (r == nullptr) return 0;
  // A record that carries its own satellite position uses it directly. Otherwise its satellite
  // index is looked up in the flash tables, and a failed lookup gives 0.
  if (r->satflag) {
    const std::uint64_t id =
        LogoManager_CalculateChannelID(r->satposition, r->networkid, r->tsid, r->serviceid);
    LogPrintf(2,
              "Using satellite position '%04x' to create the channel ID '%016" PRIx64 "' for '%s'.",
              r->satposition, id, gDisplayChannelName);
    return id;
  }
  SatInfo sat;
  if (FlashSatTablesGetInfo(r->satindex, &sat)) {
    const std::uint64_t id =
        LogoManager_CalculateChannelID(sat.position, r->networkid, r->tsid, r->serviceid);
    LogPrintf(
        2,
        "Using satellite position '%04x' from index '%d' to create the channel ID '%016" PRIx64
        "' for '%s'.",
        sat.position, r->satindex, id, gDisplayChannelName);
    return id;
  }
  LogPrintf(2, "Unable to find satellite table index '%d'.", r->satindex);
  return 0;
}

// Draws the first JPEG logo found; 1 when one was drawn.
int drawJpegLogo(const char* logoFileName, dword x, dword y) {
  // Candidate names, tried in this order: the given file name, "<channel>.jpg", the same
  // lower-cased, and "<LCN>.jpg" when a channel number is known. That makes three or four names.
  char names[4][kPathSize];
  int count = 0;
  std::snprintf(names[count++], kPathSize, "%s", logoFileName);
  std::snprintf(names[count++], kPathSize, "%s.jpg", gDisplayChannelName);
  std::snprintf(names[count], kPathSize, "%s.jpg", gDisplayChannelName);
  LowerCase(names[count++]);
  if (gDisplayLCN != -1) std::snprintf(names[count++], kPathSize, "%d.jpg", gDisplayLCN);
  // Each folder is tried in order and the first existing file wins. A folder that cannot be
  // entered still logs its candidates but checks none of them.
  for (const char* folder : kJpegFolders) {
    const int entered = HDD_ChangeDir(folder);
    for (int i = 0; i < count; i++) {
      LogPrintf(2, "Searching for logo '%s/%s'.", folder, names[i]);
      if (!entered || !TAP_Hdd_Exist(names[i])) continue;
      LogPrintf(1, "Using JPEG logo '%s/%s'.", folder, names[i]);
      // The logo is drawn into a 54x34 area at the header's start.
      TAP_Osd_DrawJpeg(rgnBase, x, y, 54, 34, reinterpret_cast<const byte*>(names[i]), 0);
      return 1;
    }
  }
  return 0;
}

}  // namespace

// Progress reports from the logo manager are ignored.
void LMcallback(int, int) {}

int displayLogo() {
  // Held across the search, during which drawJpegLogo changes the current directory.
  const SavedCurrentDir saved;
  LogoManager_Initialize(LMcallback);
  const std::uint64_t id = channelIdOfRecords();
  char logoName[kPathSize - 8];
  std::snprintf(logoName, sizeof logoName, "%s%s", gINFrec[kInfServiceTypeOffset] == 1 ? "r_" : "",
                LogoManager_ChannelNameToLogoName(gDisplayChannelName));
  char fileName[kPathSize];
  std::snprintf(fileName, sizeof fileName, "%s.jpg", logoName);
  // A setting of 2 selects logo style 0; any other setting selects style 4.
  const int style = mValDisplayLogos == 2 ? 0 : 4;
  TYPE_GrData* logo = nullptr;
  // A known channel ID is preferred; without one, the logo is looked up by the name built above.
  if (id != 0) {
    LogPrintf(1, "Using channel ID '%016" PRIx64 "' to get logo for channel name '%s'.", id,
              gDisplayChannelName);
    logo = LogoManager_GetLogoByChannelID(id, style, 0, 1);
  } else {
    LogPrintf(1, "Using channel name '%s' to get logo name '%s'.", gDisplayChannelName, logoName);
    logo = LogoManager_GetLogoByLogoName(logoName, style, 0, 1);
  }
  const dword x = geoTextX + 1;
  // Centres a 34-row logo vertically in the header.
  const dword y = geoHeadY + geoHeadHeight / 2 - 17;
  int found = 0;
  if (logo != nullptr) {
    LogWriteEntry(1, "Using LogoManager logo.");
    LogPrintf(2, "Ver = %d, format = %d, compression = %d, size = %ld, width = %d, height = %d.",
              logo->version, logo->dataFormat, logo->compressMethod,
              static_cast<long>(logo->dataSize), logo->width, logo->height);
    TAP_Osd_PutGd(rgnBase, x, y, logo, 1);
    found = 1;
  } else {
    LogPrintf(1, "LogoManager logo not found for '%s', looking for JPEG logo.",
              gDisplayChannelName);
    found = drawJpegLogo(fileName, x, y);
    if (!found) LogPrintf(1, "No logo found for '%s'.", gDisplayChannelName);
  }
  // The 2-pixel separator at geoTextX + 58 appears only beside a drawn logo; displayEvLogue then
  // starts the header text at geoTextX + 62.
  if (found) TAP_Osd_FillBox(rgnBase, geoTextX + 58, geoHeadY, 2, geoHeadHeight, 0xFF464646);
  return found;
}
