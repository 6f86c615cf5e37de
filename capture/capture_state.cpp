/*
 * Resets the EPG access first, then the recording monitor's slot tables.
 */
#include "capture/capture_state.h"

void resetCaptureState() {
  resetEPGInfo();
  resetRecordingMonitor();
}
