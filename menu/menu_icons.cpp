/*
 * Maps a button icon number to its built-in graphic, or to the caller's own graphic for
 * kMenuIconCallerGraphic. OSDMenuButtonAdd refuses a button when this returns null.
 */
#include "graphics/builtin_graphics.h"
#include "menu/osdmenu.h"

TYPE_GrData* OSDMenuGetIconPointer(int icon, TYPE_GrData* caller) {
  switch (icon) {
    case ST_ButtonExit: return &_Button_exit_Gd;
    case ST_ButtonGreen: return &_Button_green_Gd;
    case ST_ButtonInfo: return &_Button_info_Gd;
    case ST_ButtonJumpEnd: return &_Button_jumpend_Gd;
    case ST_ButtonOk: return &_Button_ok_Gd;
    case ST_ButtonRecord: return &_Button_record_Gd;
    case ST_ButtonSelect: return &_Button_select_Gd;
    case ST_ButtonStop: return &_Button_stop_Gd;
    case ST_ButtonYellow: return &_Button_yellow_Gd;
    case kMenuIconCallerGraphic: return caller;
    default: return nullptr;  // 0, 58 and above, and keys without a picture
  }
}
