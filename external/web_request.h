// Requests of the web front end: event 0x0C01 with param1 the address of a
// request record that the front end owns; the reply is handed back in it.
#pragma once

#include <cstddef>

#include "platform/tap_types.h"

/// Status the front end writes to have the previous reply released.
constexpr dword kWebStatusRelease = 9999;
/// Status Evlogue writes when a request is done.
constexpr dword kWebStatusDone = 1;

/// The request record (little-endian; addresses are 32-bit words).
struct TMA1Request {
  dword requester;       ///< plug-in id of the front end
  dword status;          ///< 9999 in: release the previous reply; 1 out: done
  dword function;        ///< "getlive", "getactive", "getall" or "archive"
  dword action;          ///< text, logged only
  dword tap;             ///< text, logged only
  dword session;         ///< text, logged only
  dword unused24;        ///<
  dword post;            ///< the body, NUL-terminated
  sdword postLength;     ///< bytes of the body
  dword unused36;        ///<
  dword reply;           ///< out: the reply text (TAP_MemAlloc)
  dword replyLength;     ///< out: bytes of reply text, without the NUL
  char contentType[17];  ///< out: "application/json"
};
static_assert(offsetof(TMA1Request, status) == 4);
static_assert(offsetof(TMA1Request, function) == 8);
static_assert(offsetof(TMA1Request, session) == 20);
static_assert(offsetof(TMA1Request, post) == 28);
static_assert(offsetof(TMA1Request, postLength) == 32);
static_assert(offsetof(TMA1Request, reply) == 40);
static_assert(offsetof(TMA1Request, replyLength) == 44);
static_assert(offsetof(TMA1Request, contentType) == 48);

/// Handles event 0x0C01: `request` is the record's address (0 is ignored),
/// `unused` is not read. Builds the reply and stores it in the record, or
/// releases the earlier reply on status 9999. Always 0.
dword TMA1_Handler(dword event, dword request, dword unused);
