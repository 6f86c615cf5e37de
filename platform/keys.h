// Remote-control key codes: 0x10000 plus the key number.
#pragma once

#include "platform/tap_types.h"

// Each enumerator is one more than the last, so a key's code is 0x10000 plus its position, which
// the trailing comments give in decimal: RKEY_Exit at 23 is 0x10017. Placeholders such as
// RKEY_NoUse4 and RKEY_0x1004a hold positions, and removing or reordering any entry shifts every
// code after it.
enum : dword {
  RKEY_0 = 0x10000,
  RKEY_1,
  RKEY_2,
  RKEY_3,
  RKEY_4,
  RKEY_5,
  RKEY_6,
  RKEY_7,
  RKEY_8,
  RKEY_9,
  RKEY_Power,  // 10
  RKEY_Recall,
  RKEY_Mute,
  RKEY_NoUse,
  RKEY_Uhf,
  RKEY_Left,  // 15
  RKEY_Sleep,
  RKEY_Easy,
  RKEY_Up,  // 18
  RKEY_AudioTrk,
  RKEY_Info,   // 20
  RKEY_Right,  // 21
  RKEY_Guide,
  RKEY_Exit,  // 23
  RKEY_TvRadio,
  RKEY_NoUse4,
  RKEY_Pause,  // 26
  RKEY_NoUse5,
  RKEY_Menu,     // 28
  RKEY_Down,     // 29
  RKEY_Ok,       // 30
  RKEY_0x1001f,  // 31
  RKEY_Fav,      // 32
  RKEY_Subt,
  RKEY_TvSat,
  RKEY_F1,  // 35 red
  RKEY_F2,  // 36 green
  RKEY_F3,  // 37 yellow
  RKEY_F4,  // 38 blue
  RKEY_Cmd_0,
  RKEY_Cmd_1,
  RKEY_Cmd_2,
  RKEY_Cmd_3,
  RKEY_Cmd_4,
  RKEY_Cmd_5,
  RKEY_Cmd_6,
  RKEY_Cmd_7,
  RKEY_Cmd_8,
  RKEY_Cmd_9,
  RKEY_Cmd_a,
  RKEY_Cmd_b,
  RKEY_Cmd_c,
  RKEY_Cmd_d,
  RKEY_Cmd_e,
  RKEY_Cmd_f,     // 54
  RKEY_Teletext,  // 55
  RKEY_Rewind,    // 56
  RKEY_Play,      // 57
  RKEY_Forward,   // 58
  RKEY_Slow,      // 59
  RKEY_Stop,      // 60
  RKEY_Record,    // 61
  RKEY_Ab,        // 62
  RKEY_NewF1,     // 63 red
  RKEY_Sat,       // 64
  RKEY_Prev,      // 65
  RKEY_PlayList,  // 66
  RKEY_Next,      // 67
  RKEY_VFormat,   // 68
  RKEY_ChUp,      // 69
  RKEY_ChDown,    // 70
  RKEY_VolUp,     // 71
  RKEY_VolDown,   // 72
  RKEY_Option,    // 73 white
  RKEY_0x1004a,
  RKEY_0x1004b,
  RKEY_0x1004c,
  RKEY_0x1004d,
  RKEY_0x1004e,
  RKEY_0x1004f,  // 79
  RKEY_M,        // 80
};

// These sample codes are spread up to RKEY_M, so an entry added or dropped anywhere before RKEY_M
// fails the build.
static_assert(RKEY_Info == 0x10014 && RKEY_Exit == 0x10017 && RKEY_Ok == 0x1001E);
static_assert(RKEY_F4 == 0x10026 && RKEY_Cmd_f == 0x10036 && RKEY_Stop == 0x1003C);
static_assert(RKEY_NewF1 == 0x1003F && RKEY_VolDown == 0x10048 && RKEY_M == 0x10050);

/// Key state (bits 24-31) and code (bits 0-23) of a key event word.
constexpr dword keyState(dword keyEvent) {
  // The top byte of the event word, e.g. 0x0201001E gives state 2.
  return keyEvent >> 24;
}
constexpr dword keyCode(dword keyEvent) {
  // The low 24 bits of the event word, e.g. 0x0201001E gives 0x1001E, which is RKEY_Ok.
  return keyEvent & 0xFFFFFF;
}
