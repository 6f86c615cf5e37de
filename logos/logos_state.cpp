/*
 * Holds the logo manager's program-wide globals and sets them back to empty, dropping the pointers
 * without freeing what they point to.
 */
#include "logos/logos_state.h"

#include "logos/logo_manager.h"

LogoCacheRecord* LogoManager_LogoData = nullptr;
int LogoManager_NrLogos = 0;
int LogoManager_LUTInitialized = 0;
LogoManagerCallback LogoManager_CB = nullptr;

void resetLogoManager() {
  LogoManager_LogoData = nullptr;
  LogoManager_NrLogos = 0;
  LogoManager_LUTInitialized = 0;
  LogoManager_CB = nullptr;
}

void resetLogosState() {
  resetLogoManager();
}
