// The identification blocks the firmware's loader reads from the plug-in file,
// each in a section of its own, and the loader's initialisation entry.
#include "platform/tap_ident_blocks.h"
#include "spine/tap_entry.h"

#define TAP_SECTION(name) __attribute__((section(name), used))

// Each block in the section and of the size the table gives.
static_assert(identBlockIn(kIdentHeader, "._tap_header") && identBlockIn(kIdentId, "._tap_id") &&
              identBlockIn(kIdentProgramName, "._tap_program_name") &&
              identBlockIn(kIdentProgramVersion, "._tap_program_version") &&
              identBlockIn(kIdentAuthorName, "._tap_author_name") &&
              identBlockIn(kIdentDescription, "._tap_description") &&
              identBlockIn(kIdentEtcInfo, "._tap_etcinfo"));
static_assert(kTapIdentBlocks[kIdentId].size == sizeof(dword));

extern "C" {

TAP_SECTION("._tap_header")
const char tapHeader[kTapIdentBlocks[kIdentHeader].size] = {'T', 'F', 'A', 'P', 'M', 'I',
                                                            'P', 'S', 16,  0,   0,   0};
TAP_SECTION("._tap_id") const dword tapId = kEvlogueTapId;
TAP_SECTION("._tap_program_name")
const char tapProgramName[kTapIdentBlocks[kIdentProgramName].size] = "Evlogue 1.2a";
TAP_SECTION("._tap_program_version")
const char tapProgramVersion[kTapIdentBlocks[kIdentProgramVersion].size] = "1.2a";
TAP_SECTION("._tap_author_name")
const char tapAuthorName[kTapIdentBlocks[kIdentAuthorName].size] = "The Evlogue developers";
TAP_SECTION("._tap_description")
const char tapDescription[kTapIdentBlocks[kIdentDescription].size] =
    "Save EPG information for all recorded programmes.";
TAP_SECTION("._tap_etcinfo")
const char tapEtcInfo[kTapIdentBlocks[kIdentEtcInfo].size] = "Mar 31 2015";

__attribute__((visibility("default"))) void __TAP_Init_(void** entries) {
  entries[0] = reinterpret_cast<void*>(&TAP_Main);
  entries[1] = reinterpret_cast<void*>(&TAP_EventHandler);
}

}  // extern "C"
