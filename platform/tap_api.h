// The firmware's plug-in interface (TAP_* operations) as the plug-in sees it.
// On the receiver these are resolved by the firmware's loader; in the
// simulator the executable exports them. Only what the plug-in relies on is
// declared here.
#pragma once

#include "platform/tap_records.h"
#include "platform/tap_types.h"

// Event codes (low 16 bits of the event word).
enum : word {
  EVT_IDLE = 0x0000,
  EVT_KEY = 0x0100,
  EVT_TMSCommander = 0x0B00,
  EVT_TAPCOMMAND = 0x0C00,
  EVT_TMA1 = 0x0C01,
};

// Key states in bits 24-31 of a key event word.
enum : dword { KEY_STATE_PRESS = 0, KEY_STATE_REPEAT = 1, KEY_STATE_RELEASE = 2 };

// Firmware file attributes for TAP_Hdd_Create.
enum : byte { ATTR_NORMAL = 0xD0, ATTR_FOLDER = 0xF0, ATTR_FOLDER_CREATE = 0xE0 };

// System OSD identifiers for TAP_SysOsdControl.
enum : int { SYSOSD_PvrInfo = 1 };

// Region flag: an off-screen memory region.
enum : int { OSD_Flag_MemRgn = 0x8000 };

extern "C" {

// Disk files. Paths are firmware paths relative to the current directory.
int TAP_Hdd_ChangeDir(const char* dir);  ///< firmware-specific non-zero value: done
TYPE_File* TAP_Hdd_Create(const char* name, byte attr);
int TAP_Hdd_Delete(const char* name);  ///< 0: deleted
int TAP_Hdd_Exist(const char* name);
TYPE_File* TAP_Hdd_Fopen(const char* name);  ///< null: failed
dword TAP_Hdd_Fread(void* buf, dword blksize, dword blk, TYPE_File* file);
dword TAP_Hdd_Fwrite(const void* buf, dword blksize, dword blk, TYPE_File* file);
dword TAP_Hdd_Fseek(TYPE_File* file, long pos, long where);
dword TAP_Hdd_Ftell(TYPE_File* file);
dword TAP_Hdd_Flen(TYPE_File* file);
void TAP_Hdd_Fclose(TYPE_File* file);
dword TAP_Hdd_FindFirst(TYPE_FolderEntry* entry, const char* extension);  ///< number of matches
dword TAP_Hdd_FindNext(TYPE_FolderEntry* entry);

// Recording and playback.
int TAP_Hdd_GetRecInfo(byte slot, TYPE_RecInfo* info);
int TAP_Hdd_GetPlayInfo(TYPE_PlayInfo* info);
int TAP_Hdd_PlayTs(const char* name);  ///< 0: playback started
int TAP_Hdd_ChangePlaybackPos(dword block);

// Channels.
int TAP_Channel_GetInfo(int svcType, int svcNum, TYPE_TapChInfo* info);  ///< non-zero: filled
int TAP_Channel_GetTotalNum(int* nTvSvc, int* nRadioSvc);
int TAP_Channel_GetCurrent(int* svcType, int* svcNum);

// Time.
int TAP_GetTime(word* mjd, byte* hour, byte* min, byte* sec);
dword TAP_GetTick(void);
word TAP_MakeMjd(word year, byte month, byte day);
int TAP_ExtractMjd(word mjd, word* year, byte* month, byte* day, byte* weekDay);
void TAP_Delay(dword ticks);
void TAP_Sleep(dword ticks);

// Memory. Blocks lie below 4 GiB.
void* TAP_MemAlloc(dword size);  ///< null: failed
int TAP_MemFree(void* addr);
void TAP_MemSet(void* dst, byte value, dword size);
void TAP_MemCpy(void* dst, const void* src, dword size);
int TAP_MemCmp(const void* a, const void* b, dword size);  ///< 0: equal
int TAP_MemInfo(dword* heapSize, dword* freeHeapSize, dword* availHeapSize);

// Screen.
word TAP_Osd_Create(dword x, dword y, dword w, dword h, byte lutIdx, int flag);
int TAP_Osd_Delete(word rgn);
int TAP_Osd_FillBox(word rgn, dword x, dword y, dword w, dword h, dword color);
int TAP_Osd_PutGd(word rgn, int x, int y, TYPE_GrData* gd, int sprite);
int TAP_Osd_PutBox(word rgn, dword x, dword y, dword w, dword h, const void* data, int sprite,
                   byte dataFormat);
byte* TAP_Osd_SaveBox(word rgn, dword x, dword y, dword w, dword h);
void TAP_Osd_RestoreBox(word rgn, dword x, dword y, dword w, dword h, void* data);
int TAP_Osd_Copy(word srcRgn, word dstRgn, dword srcX, dword srcY, dword w, dword h, dword dstX,
                 dword dstY, int sprite);
void TAP_Osd_Sync(void);
int TAP_Osd_DrawJpeg(word rgn, dword x, dword y, dword w, dword h, const byte* data, dword size);
int TAP_Osd_DrawRectangle(word rgn, dword x, dword y, dword w, dword h, dword thick, dword color);
int TAP_Osd_Draw3dBoxFill(word rgn, dword x, dword y, dword w, dword h, dword c1, dword c2,
                          dword fc);
int TAP_Osd_GetW(const char* str, byte fntType, byte fntSize);
int TAP_Osd_PutS(word rgn, dword x, dword y, dword maxX, const char* str, dword fcolor,
                 dword bcolor, byte fntType, byte fntSize, byte bDot, byte align);
int TAP_SysOsdControl(int osdCtrl, int ctrl);

// System.
dword TAP_GetSystemId(void);  ///< low 16 bits: model id
int TAP_GetSystemVar(int varId);
void TAP_GetState(dword* state, dword* subState);
int TAP_EnterNormal(void);
int TAP_ExitNormal(void);
int TAP_GenerateEvent(word evtCode, dword param1, dword param2);
void TAP_Exit(void);
void TAP_SPrint(char* s, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void TAP_Print(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
dword TAP_Get32bit(const void* p);
void TAP_Put16bit(void* p, word w);

}  // extern "C"
