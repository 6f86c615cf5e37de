#include "platform/tap_call.h"

#include <cstdint>

#include "platform/firmware_symbols.h"

dword TAP_CallEventHandlerWord(dword handlerWord, dword event, dword param1, dword param2) {
  if (handlerWord == 0) return 0;
#if UINTPTR_MAX == 0xFFFFFFFFu
  // On a 32-bit program the word is the handler's address.
  using Handler = dword (*)(dword, dword, dword);
  return reinterpret_cast<Handler>(wordToPtr(handlerWord))(event, param1, param2);
#else
  // A 64-bit program cannot keep a code address in the table's 32-bit word:
  // the program that loaded the plug-ins keeps the addresses and the word is
  // its key for one of them; it offers the call under this name.
  using Caller = dword (*)(dword, dword, dword, dword);
  auto caller = reinterpret_cast<Caller>(TryResolve("_tapCallHandlerWord"));
  return caller != nullptr ? caller(handlerWord, event, param1, param2) : 0;
#endif
}
