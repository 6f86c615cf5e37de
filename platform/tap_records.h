// Records the firmware owns or fills for the plug-in. Their layouts are the
// firmware's 32-bit ones on every target; addresses inside them are 32-bit
// words (see wordToPtr in tap_types.h).
#pragma once

#include <cstddef>

#include "platform/tap_types.h"

// One recorder slot, filled by TAP_Hdd_GetRecInfo.
struct TYPE_RecInfo {
  byte recType;     ///< 1 and 2 are recordings; anything else: idle or time-shift
  byte tuner;       ///< tuner number
  byte reserved1;   ///<
  byte svcType;     ///< 0 TV, 1 radio
  word svcNum;      ///< service number
  word duration;    ///< planned duration in minutes
  dword startTime;  ///< dword time (local)
  dword endTime;    ///< dword time (local)
  dword secondsRecorded;
  char fileName[128];  ///< relative to "/mnt/hd/DataFiles/"
};
static_assert(sizeof(TYPE_RecInfo) == 148);
static_assert(offsetof(TYPE_RecInfo, svcType) == 3);
static_assert(offsetof(TYPE_RecInfo, svcNum) == 4);
static_assert(offsetof(TYPE_RecInfo, duration) == 6);
static_assert(offsetof(TYPE_RecInfo, startTime) == 8);
static_assert(offsetof(TYPE_RecInfo, secondsRecorded) == 16);
static_assert(offsetof(TYPE_RecInfo, fileName) == 20);

// The inner part of an open file the firmware keeps; its third word points to
// the file's absolute path.
struct TYPE_FileInner {
  dword reserved0;
  dword reserved1;
  dword absolutePath;  ///< word address of a NUL-terminated Linux path
};
static_assert(offsetof(TYPE_FileInner, absolutePath) == 8);

// An open firmware file as returned by TAP_Hdd_Fopen / TAP_Hdd_Create.
struct TYPE_File {
  dword handle;        ///< firmware-private
  dword reserved1[3];  ///<
  char name[128];      ///< file name as opened
  dword inner;         ///< word address of a TYPE_FileInner
  dword reserved2[3];  ///<
};
static_assert(offsetof(TYPE_File, name) == 16);
static_assert(offsetof(TYPE_File, inner) == 144);
static_assert(sizeof(TYPE_File) == 160);

// Playback description, filled by TAP_Hdd_GetPlayInfo.
enum : byte {
  PLAYMODE_None = 0,
  PLAYMODE_Playing = 2,
  PLAYMODE_RecPlaying = 4,
  PLAYMODE_TempPlaying = 5
};
enum : byte { TRICKMODE_Normal = 0, TRICKMODE_Pause = 4 };

struct TYPE_PlayInfo {
  byte playMode;       ///< 0 none, 2 recording, 4 recording still being recorded, 5 time-shift
  byte trickMode;      ///< 4: paused
  byte speed;          ///<
  byte svcType;        ///<
  word svcNum;         ///<
  word duration;       ///< minutes
  dword currentBlock;  ///<
  dword totalBlock;    ///<
  dword file;          ///< word address of the played file's TYPE_File
  byte durationSec;    ///< seconds beyond the minutes
  byte repeatStatus;   ///<
  byte reserved[286];  ///<
};
static_assert(offsetof(TYPE_PlayInfo, currentBlock) == 8);
static_assert(offsetof(TYPE_PlayInfo, totalBlock) == 12);
static_assert(offsetof(TYPE_PlayInfo, file) == 16);
static_assert(sizeof(TYPE_PlayInfo) == 308);

// Channel description, filled by TAP_Channel_GetInfo.
struct TYPE_TapChInfo {
  char chName[32];    ///< DVB text, may start with a character-table selector
  char satName[32];   ///<
  word satIdx;        ///<
  word orgNetId;      ///<
  word tsId;          ///<
  word svcId;         ///<
  word logicalChNum;  ///<
  word pmtPid;        ///<
  word pcrPid;        ///<
  word videoPid;      ///<
  word audioPid;      ///<
  byte svcType;       ///< 0 TV, 1 radio
  byte flags;         ///<
  byte reserved[44];  ///<
};
static_assert(offsetof(TYPE_TapChInfo, satIdx) == 64);
static_assert(offsetof(TYPE_TapChInfo, logicalChNum) == 72);
static_assert(sizeof(TYPE_TapChInfo) == 128);

// One folder entry, filled by TAP_Hdd_FindFirst / TAP_Hdd_FindNext.
struct TYPE_FolderEntry {
  char name[256];    ///<
  byte attr;         ///< 0xD0 plain file, 0xF0 folder
  byte reserved[3];  ///<
  dword mjdTime;     ///< dword time of the last change
  dword sizeLow;     ///<
  dword sizeHigh;    ///<
  dword search;      ///< firmware-private search handle
};
static_assert(offsetof(TYPE_FolderEntry, attr) == 256);
static_assert(sizeof(TYPE_FolderEntry) == 276);

// Graphic header, followed by (or pointing to) the pixel data.
struct TYPE_GrData {
  byte version;         ///< 1
  byte reserved;        ///<
  byte dataFormat;      ///< pixel format
  byte compressMethod;  ///< 0 raw, 2 compressed container
  dword data;           ///< word address of the pixel data
  dword dataSize;       ///<
  word width;           ///<
  word height;          ///<
};
static_assert(sizeof(TYPE_GrData) == 16);
static_assert(offsetof(TYPE_GrData, data) == 4);
static_assert(offsetof(TYPE_GrData, width) == 12);
