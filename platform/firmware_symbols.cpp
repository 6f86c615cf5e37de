#include "platform/firmware_symbols.h"

#include <dlfcn.h>

void* TryResolve(const char* symbolName) {
  void* self = dlopen(nullptr, RTLD_LAZY);
  if (self == nullptr) return nullptr;
  dlerror();
  void* address = dlsym(self, symbolName);
  if (dlerror() != nullptr) address = nullptr;
  dlclose(self);
  return address;
}

namespace {

// Resolves into the cache while it is still null.
void* cached(void*& cache, const char* symbolName) {
  if (cache == nullptr) cache = TryResolve(symbolName);
  return cache;
}

}  // namespace

FW_Appl_GetEvtCountInFreePool_t FW_Appl_GetEvtCountInFreePool() {
  static void* cache = nullptr;
  return reinterpret_cast<FW_Appl_GetEvtCountInFreePool_t>(
      cached(cache, "_Z26Appl_GetEvtCountInFreePoolv"));
}

FW_Appl_GetEvtListHeadInHash_t FW_Appl_GetEvtListHeadInHash() {
  static void* cache = nullptr;
  return reinterpret_cast<FW_Appl_GetEvtListHeadInHash_t>(
      cached(cache, "_Z25Appl_GetEvtListHeadInHashttt"));
}

FW_Appl_GetEvtListHeadInUsePool_t FW_Appl_GetEvtListHeadInUsePool() {
  static void* cache = nullptr;
  return reinterpret_cast<FW_Appl_GetEvtListHeadInUsePool_t>(
      cached(cache, "_Z28Appl_GetEvtListHeadInUsePoolv"));
}

FW_Appl_TimeToLocal_t FW_Appl_TimeToLocal() {
  static void* cache = nullptr;
  return reinterpret_cast<FW_Appl_TimeToLocal_t>(cached(cache, "_Z16Appl_TimeToLocalj"));
}

FW_Appl_SetPlaybackSpeed_t FW_Appl_SetPlaybackSpeed() {
  static void* cache = nullptr;
  return reinterpret_cast<FW_Appl_SetPlaybackSpeed_t>(
      cached(cache, "_Z21Appl_SetPlaybackSpeedhib"));
}

FW_Appl_EnterNormal_t FW_Appl_EnterNormal() {
  static void* cache = nullptr;
  return reinterpret_cast<FW_Appl_EnterNormal_t>(cached(cache, "_Z16Appl_EnterNormalh"));
}

FW_Appl_ConvertToValidUTF8Str_t FW_Appl_ConvertToValidUTF8Str() {
  static void* cache = nullptr;
  return reinterpret_cast<FW_Appl_ConvertToValidUTF8Str_t>(
      cached(cache, "_Z26Appl_ConvertToValidUTF8StrPhi"));
}

FW_ApplSvc_GetSvcIdx_t FW_ApplSvc_GetSvcIdx() {
  static void* cache = nullptr;
  return reinterpret_cast<FW_ApplSvc_GetSvcIdx_t>(cached(cache, "_Z17ApplSvc_GetSvcIdxhhtttt"));
}

FW_ApplSvc_GetTpIdx_t FW_ApplSvc_GetTpIdx() {
  static void* cache = nullptr;
  return reinterpret_cast<FW_ApplSvc_GetTpIdx_t>(cached(cache, "_Z16ApplSvc_GetTpIdxhtt"));
}

void* FW_satInfo() {
  static void* cache = nullptr;
  auto* slot = static_cast<const dword*>(cached(cache, "_satInfo"));
  return slot == nullptr ? nullptr : wordToPtr(*slot);
}

void* FW_timeInfo() {
  static void* cache = nullptr;
  auto* slot = static_cast<const dword*>(cached(cache, "_timeInfo"));
  return slot == nullptr ? nullptr : wordToPtr(*slot);
}

void* FW_iboxTimerId() {
  static void* cache = nullptr;
  return cached(cache, "_iboxTimerId");
}

void* FW_osdInfo() {
  static void* cache = nullptr;
  return cached(cache, "_osdInfo");
}

void* FW_tapTask() {
  static void* cache = nullptr;
  return cached(cache, "_tapTask");
}

void* FW_curTapTask() {
  static void* cache = nullptr;
  return cached(cache, "_curTapTask");
}

void* FW_hddRecordFile() {
  static void* cache = nullptr;
  return cached(cache, "_hddRecordFile");
}

void* FW_contentDesStr_AUS() {
  static void* cache = nullptr;
  return cached(cache, "_contentDesStr_AUS");
}

const char* const kFirmwareSymbolNames[17] = {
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
