/*
 * Finds firmware functions and variables by name in the running program through dlopen(nullptr)
 * and dlsym, and caches each address once a lookup succeeds. Each function accessor casts its
 * cached address to the matching pointer type, and most variable accessors return the symbol's
 * address itself. FW_satInfo and FW_timeInfo instead read the 32-bit word stored there and turn it
 * into a pointer. A failed lookup leaves the cache null and is retried on the next call, so an
 * absent symbol yields null each time. kFirmwareSymbolNames must stay in FirmwareSymbol order,
 * since the enum indexes it.
 */
#include "platform/firmware_symbols.h"

#include <dlfcn.h>

#include "platform/platform_state.h"

// The names, in the order of FirmwareSymbol; the only place they are spelled.
const char* const kFirmwareSymbolNames[kFirmwareSymbolCount] = {
    "_Z26Appl_GetEvtCountInFreePoolv",
    "_Z25Appl_GetEvtListHeadInHashttt",
    "_Z28Appl_GetEvtListHeadInUsePoolv",
    "_Z16Appl_TimeToLocalj",
    "_Z21Appl_SetPlaybackSpeedhib",
    "_Z16Appl_EnterNormalh",
    "_Z26Appl_ConvertToValidUTF8StrPhi",
    "_Z17ApplSvc_GetSvcIdxhhtttt",
    "_Z16ApplSvc_GetTpIdxhtt",
    "_satInfo",
    "_timeInfo",
    "_iboxTimerId",
    "_osdInfo",
    "_tapTask",
    "_curTapTask",
    "_hddRecordFile",
    "_contentDesStr_AUS",
};

// A handle on the main program is opened and closed on every call; null when it cannot be opened
// or the name is not found.
void* TryResolve(const char* symbolName) {
  void* self = dlopen(nullptr, RTLD_LAZY);
  if (self == nullptr) return nullptr;
  // Clears any earlier error, so the check after dlsym sees only this lookup.
  dlerror();
  void* address = dlsym(self, symbolName);
  // An error after dlsym, rather than a null result, decides failure.
  if (dlerror() != nullptr) address = nullptr;
  dlclose(self);
  return address;
}

namespace {

// The resolved addresses, null until found.
void* symbolCache[kFirmwareSymbolCount];

// Resolves into the cache while it is still null.
void* cached(FirmwareSymbol symbol) {
  void*& cache = symbolCache[symbol];
  // Only a null entry is looked up again, so each symbol is resolved until found and then never
  // again.
  if (cache == nullptr) cache = TryResolve(kFirmwareSymbolNames[symbol]);
  return cache;
}

}  // namespace

void resetFirmwareSymbols() {
  // After this, each accessor resolves its symbol afresh on its next call.
  for (void*& cache : symbolCache) cache = nullptr;
}

FW_Appl_GetEvtCountInFreePool_t FW_Appl_GetEvtCountInFreePool() {
  return reinterpret_cast<FW_Appl_GetEvtCountInFreePool_t>(cached(kSymAppl_GetEvtCountInFreePool));
}

FW_Appl_GetEvtListHeadInHash_t FW_Appl_GetEvtListHeadInHash() {
  return reinterpret_cast<FW_Appl_GetEvtListHeadInHash_t>(cached(kSymAppl_GetEvtListHeadInHash));
}

FW_Appl_GetEvtListHeadInUsePool_t FW_Appl_GetEvtListHeadInUsePool() {
  return reinterpret_cast<FW_Appl_GetEvtListHeadInUsePool_t>(
      cached(kSymAppl_GetEvtListHeadInUsePool));
}

FW_Appl_TimeToLocal_t FW_Appl_TimeToLocal() {
  return reinterpret_cast<FW_Appl_TimeToLocal_t>(cached(kSymAppl_TimeToLocal));
}

FW_Appl_SetPlaybackSpeed_t FW_Appl_SetPlaybackSpeed() {
  return reinterpret_cast<FW_Appl_SetPlaybackSpeed_t>(cached(kSymAppl_SetPlaybackSpeed));
}

FW_Appl_EnterNormal_t FW_Appl_EnterNormal() {
  return reinterpret_cast<FW_Appl_EnterNormal_t>(cached(kSymAppl_EnterNormal));
}

FW_Appl_ConvertToValidUTF8Str_t FW_Appl_ConvertToValidUTF8Str() {
  return reinterpret_cast<FW_Appl_ConvertToValidUTF8Str_t>(cached(kSymAppl_ConvertToValidUTF8Str));
}

FW_ApplSvc_GetSvcIdx_t FW_ApplSvc_GetSvcIdx() {
  return reinterpret_cast<FW_ApplSvc_GetSvcIdx_t>(cached(kSymApplSvc_GetSvcIdx));
}

FW_ApplSvc_GetTpIdx_t FW_ApplSvc_GetTpIdx() {
  return reinterpret_cast<FW_ApplSvc_GetTpIdx_t>(cached(kSymApplSvc_GetTpIdx));
}

void* FW_satInfo() {
  auto* slot = static_cast<const dword*>(cached(kSymSatInfo));
  // The symbol holds a 32-bit word that is converted to a pointer; null when the symbol is absent.
  return slot == nullptr ? nullptr : wordToPtr(*slot);
}

void* FW_timeInfo() {
  auto* slot = static_cast<const dword*>(cached(kSymTimeInfo));
  return slot == nullptr ? nullptr : wordToPtr(*slot);
}

void* FW_iboxTimerId() {
  // The variable's own address, not its contents.
  return cached(kSymIboxTimerId);
}

void* FW_osdInfo() {
  return cached(kSymOsdInfo);
}

void* FW_tapTask() {
  return cached(kSymTapTask);
}

void* FW_curTapTask() {
  return cached(kSymCurTapTask);
}

void* FW_hddRecordFile() {
  return cached(kSymHddRecordFile);
}

void* FW_contentDesStr_AUS() {
  return cached(kSymContentDesStr_AUS);
}
