// Firmware functions and variables that the plug-in looks up by symbol name.
// Each accessor resolves once and caches the address, retrying while the
// symbol is missing; a missing symbol is answered with a null pointer.
#pragma once

#include "platform/tap_types.h"

/// The firmware symbols the plug-in looks up, in the order of kFirmwareSymbolNames.
enum FirmwareSymbol : int {
  kSymAppl_GetEvtCountInFreePool,    ///< _Z26Appl_GetEvtCountInFreePoolv
  kSymAppl_GetEvtListHeadInHash,     ///< _Z25Appl_GetEvtListHeadInHashttt
  kSymAppl_GetEvtListHeadInUsePool,  ///< _Z28Appl_GetEvtListHeadInUsePoolv
  kSymAppl_TimeToLocal,              ///< _Z16Appl_TimeToLocalj
  kSymAppl_SetPlaybackSpeed,         ///< _Z21Appl_SetPlaybackSpeedhib
  kSymAppl_EnterNormal,              ///< _Z16Appl_EnterNormalh
  kSymAppl_ConvertToValidUTF8Str,    ///< _Z26Appl_ConvertToValidUTF8StrPhi
  kSymApplSvc_GetSvcIdx,             ///< _Z17ApplSvc_GetSvcIdxhhtttt
  kSymApplSvc_GetTpIdx,              ///< _Z16ApplSvc_GetTpIdxhtt
  kSymSatInfo,                       ///< _satInfo
  kSymTimeInfo,                      ///< _timeInfo
  kSymIboxTimerId,                   ///< _iboxTimerId
  kSymOsdInfo,                       ///< _osdInfo
  kSymTapTask,                       ///< _tapTask
  kSymCurTapTask,                    ///< _curTapTask
  kSymHddRecordFile,                 ///< _hddRecordFile
  kSymContentDesStr_AUS,             ///< _contentDesStr_AUS
  kFirmwareSymbolCount
};

/// The address of a symbol of the running program, or null (dlerror set).
void* TryResolve(const char* symbolName);

// Firmware functions, found under their C++ symbol names.
using FW_Appl_GetEvtCountInFreePool_t = int (*)(void);
FW_Appl_GetEvtCountInFreePool_t FW_Appl_GetEvtCountInFreePool();
using FW_Appl_GetEvtListHeadInHash_t = void* (*)(unsigned short, unsigned short, unsigned short);
FW_Appl_GetEvtListHeadInHash_t FW_Appl_GetEvtListHeadInHash();
using FW_Appl_GetEvtListHeadInUsePool_t = void* (*)(void);
FW_Appl_GetEvtListHeadInUsePool_t FW_Appl_GetEvtListHeadInUsePool();
using FW_Appl_TimeToLocal_t = unsigned int (*)(unsigned int);
FW_Appl_TimeToLocal_t FW_Appl_TimeToLocal();
using FW_Appl_SetPlaybackSpeed_t = void (*)(unsigned char, int, bool);
FW_Appl_SetPlaybackSpeed_t FW_Appl_SetPlaybackSpeed();
using FW_Appl_EnterNormal_t = void (*)(unsigned char);
FW_Appl_EnterNormal_t FW_Appl_EnterNormal();
using FW_Appl_ConvertToValidUTF8Str_t = void (*)(unsigned char*, int);
FW_Appl_ConvertToValidUTF8Str_t FW_Appl_ConvertToValidUTF8Str();
using FW_ApplSvc_GetSvcIdx_t = unsigned short (*)(unsigned char, unsigned char, unsigned short,
                                                  unsigned short, unsigned short, unsigned short);
FW_ApplSvc_GetSvcIdx_t FW_ApplSvc_GetSvcIdx();
using FW_ApplSvc_GetTpIdx_t = unsigned short (*)(unsigned char, unsigned short, unsigned short);
FW_ApplSvc_GetTpIdx_t FW_ApplSvc_GetTpIdx();

// Firmware variables.
/// The flash satellite table (the pointer stored in `_satInfo`), or null.
void* FW_satInfo();
/// The flash time settings (the pointer stored in `_timeInfo`), or null.
void* FW_timeInfo();
/// The address of `_iboxTimerId`, or null.
void* FW_iboxTimerId();
/// The address of `_osdInfo`, or null.
void* FW_osdInfo();
/// The address of `_tapTask`, or null.
void* FW_tapTask();
/// The address of `_curTapTask`, or null.
void* FW_curTapTask();
/// The address of `_hddRecordFile`, or null.
void* FW_hddRecordFile();
/// The address of `_contentDesStr_AUS`, or null.
void* FW_contentDesStr_AUS();

/// Every firmware symbol the plug-in looks up, by FirmwareSymbol: the one
/// table of their names, also used for checks of a firmware.
extern const char* const kFirmwareSymbolNames[kFirmwareSymbolCount];
