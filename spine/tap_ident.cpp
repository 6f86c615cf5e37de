// The identification blocks the firmware's loader reads from the plug-in file,
// each in a section of its own, and the loader's initialisation entry.
#include "spine/tap_entry.h"

#define TAP_SECTION(name) __attribute__((section(name), used))

extern "C" {

TAP_SECTION("._tap_header")
const char tapHeader[32] = {'T', 'F', 'A', 'P', 'M', 'I', 'P', 'S', 16, 0, 0, 0};
TAP_SECTION("._tap_id") const dword tapId = kEvlogueTapId;
TAP_SECTION("._tap_program_name") const char tapProgramName[64] = "Evlogue 1.2a";
TAP_SECTION("._tap_program_version") const char tapProgramVersion[64] = "1.2a";
TAP_SECTION("._tap_author_name") const char tapAuthorName[64] = "The Evlogue developers";
TAP_SECTION("._tap_description")
const char tapDescription[128] = "Save EPG information for all recorded programmes.";
TAP_SECTION("._tap_etcinfo") const char tapEtcInfo[64] = "Mar 31 2015";

__attribute__((visibility("default"))) void __TAP_Init_(void** entries) {
  entries[0] = reinterpret_cast<void*>(&TAP_Main);
  entries[1] = reinterpret_cast<void*>(&TAP_EventHandler);
}

}  // extern "C"
