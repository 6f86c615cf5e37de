#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "archive/inf_data_file.h"
#include "capture/epg_info.h"
#include "capture/recording_monitor.h"
#include "config/ini.h"
#include "config/language.h"
#include "config/settings.h"
#include "core/cron.h"
#include "core/firmware_dat.h"
#include "core/globals.h"
#include "core/keyhandler.h"
#include "core/logging.h"
#include "core/tap_entry.h"
#include "platform/syslib.h"
#include "playback/loader.h"
#include "sim/disk.h"
#include "sim/plugin.h"
#include "sim/receiver.h"
#include "sim/setup.h"
#include "support/charset.h"
#include "support/dirstack.h"
#include "support/dst.h"
#include "support/recfiles.h"

void fuzzReceiver() {
  static bool prepared = false;
  if (!prepared) {
    prepared = true;
    std::string error;
    const std::string dir = "fuzz-receiver-" + std::to_string(getpid());
    if (!sim::prepareReceiver(dir, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::abort();
    }
    sim::attachLinkedPlugin(reinterpret_cast<void*>(&TAP_Main),
                            reinterpret_cast<void*>(&TAP_EventHandler), &evlSysLib);
  }
  resetGlobalFlags();
  resetSettings();
  resetDirStack();
  resetLogging();
  resetFirmwareDat();
  resetUTFToppy();
  resetRecFiles();
  resetLanguage();
  resetCron();
  resetKeyHandler();
  resetINI();
  resetDST();
  resetEPGInfo();
  resetRecordingMonitor();
  resetInfData();
  resetPlaybackLoader();
}

void fuzzPutFile(const std::string& receiverPath, const std::string& content) {
  sim::writeDiskFile(receiverPath, content);
}
