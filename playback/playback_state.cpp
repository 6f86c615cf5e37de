// The loader's program-wide state and the release of the record set.
#include "playback/playback_state.h"

#include <sys/mman.h>

#include <cstring>
#include <initializer_list>

#include "platform/syslib.h"
#include "platform/tap_api.h"
#include "playback/loader.h"
#include "playback/loader_internal.h"

dword gExternalInode;
char gExternalDirectory[kLoaderNameSize];
char gExternalFileName[kLoaderNameSize];

char gINFfullName[kLoaderNameSize];
char gMPGfullName[kLoaderNameSize];
char gINFfileName[kLoaderNameSize];
char gMPGfileName[kLoaderNameSize];
char gMPGLocation[kLoaderNameSize];
char gPlaybackDirectory[kLoaderNameSize];
dword gPlayInode;
byte gINFrec[kInfRecSize];
dword gINFEndTime;
dword gTotalBlocksFromFileSize;

// A handle of -1 means no EVLG file is open; releaseEvlgRecords closes the handle only when it is
// 0 or more.
int gEvlgMemHandle = -1;
dword gEvlgMemSize;
byte* gEvlgMemMap;
EventRecord* gEvlgMemPointer;
int gEvlgMemRecs;
int gEvlgErrorRecords;
int (*loaderOpenOverlay)() = nullptr;

int gINFcurrentRec = -1;
int gINFcurrentRecTime = -1;
int gINFfirstRec = 9999;
dword gDisplayStartTime;
dword gDisplayEndTime;
int gDisplayDuration;
int gDisplayLCN = -1;
char gDisplayChannelName[kDisplayChannelNameSize];

// Decides how releaseEvlgRecords gives back gEvlgMemMap: Archive frees it to the memory pool, File
// unmaps it and closes the handle, and None frees nothing.
EvlgSource evlgSource = EvlgSource::None;

void releaseEvlgRecords() {
  // The source is remembered by the loader itself, so a flag changed by
  // someone else can never make a mapping go to the memory pool or the other
  // way round.
  if (evlgSource == EvlgSource::Archive) {
    if (gEvlgMemMap != nullptr) TAP_MemFree(gEvlgMemMap);
  } else if (evlgSource == EvlgSource::File) {
    // A File source can hold no mapping when the EVLG file is empty, so the mapping is checked for
    // null before munmap.
    if (gEvlgMemMap != nullptr) sys().munmap(gEvlgMemMap, gEvlgMemSize);
    if (gEvlgMemHandle >= 0) sys().close(gEvlgMemHandle);
  }
  // Every field is cleared after the free, so a second call finds None and frees nothing, and
  // evlgRecord answers null for every index.
  evlgSource = EvlgSource::None;
  gEvlgMemMap = nullptr;
  gEvlgMemPointer = nullptr;
  gEvlgMemHandle = -1;
  gEvlgMemSize = 0;
  gEvlgMemRecs = 0;
}

// Both a source and a pointer are needed, so an empty mapped file counts as holding no records.
int evlgRecordsHeld() {
  return evlgSource != EvlgSource::None && gEvlgMemPointer != nullptr ? 1 : 0;
}

EventRecord* evlgRecord(int index) {
  // With 3 records, only indices 0 to 2 give a record; 3 or -1 gives null.
  if (!evlgRecordsHeld() || index < 0 || index >= gEvlgMemRecs) return nullptr;
  return gEvlgMemPointer + index;
}

void resetPlaybackLoader() {
  // Runs before anything is cleared, because the release reads evlgSource, the handle and the
  // size.
  releaseEvlgRecords();
  loaderOpenOverlay = nullptr;
  gExternalInode = 0;
  gExternalDirectory[0] = gExternalFileName[0] = '\0';
  for (char* name :
       {gINFfullName, gMPGfullName, gINFfileName, gMPGfileName, gMPGLocation, gPlaybackDirectory})
    name[0] = '\0';
  gPlayInode = 0;
  std::memset(gINFrec, 0, sizeof gINFrec);
  gINFEndTime = 0;
  gTotalBlocksFromFileSize = 0;
  gEvlgErrorRecords = 0;
  gINFcurrentRec = gINFcurrentRecTime = -1;
  gINFfirstRec = 9999;
  gDisplayStartTime = gDisplayEndTime = 0;
  gDisplayDuration = 0;
  gDisplayLCN = -1;
  std::memset(gDisplayChannelName, 0, sizeof gDisplayChannelName);
}

void resetPlaybackState() {
  resetPlaybackLoader();
}
