// Small questions and requests about the firmware's own screen.
#pragma once

/// 1 when the firmware's info box is on screen.
int isInfoBoxVisible();
/// Normal viewing mode without the firmware's info banner.
void TAP_EnterNormalNoInfo();
