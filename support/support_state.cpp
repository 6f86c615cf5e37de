/*
 * Calls the reset of each support module in turn, seven in all.
 */
#include "support/support_state.h"

void resetSupportState() {
  resetDirStack();
  resetFirmwareDat();
  resetUTFToppy();
  resetRecFiles();
  resetINI();
  resetDST();
  resetInfData();
}
