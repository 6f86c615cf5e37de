#include "config_screen/config_screen_state.h"

#include "config_screen/config_screen.h"

// Holds the credits page region, zero while no page is shown.
word rgnCredit = 0;

void resetConfigScreen() {
  rgnCredit = 0;
}

void resetConfigScreenState() {
  resetConfigScreen();
}
