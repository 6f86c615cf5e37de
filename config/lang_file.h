// The numbered interface strings of a language file: "xx_NNN=text" lines with
// the two-letter code of the receiver's OSD language, loaded into one pool of
// NUL-terminated strings from TAP_MemAlloc.
#pragma once

#include "platform/tap_types.h"
#include "support/dirstack.h"
#include "support/ini.h"

/// Longest string value read from a language file.
constexpr int kLangMaxStringLength = 200;
/// Most strings LangLoadStrings accepts to load.
constexpr int kLangMaxStrings = 999999;

extern char* LangStrings;     ///< the pool of loaded strings; null when none are loaded
extern dword* LangStringPtr;  ///< offset of each string in the pool
extern int LangNrStrings;     ///< number of loaded strings (0: none)

/// Loads `count` strings (keys "%s_%3.3d" with the OSD language's code) from
/// `fileName`, found as INIOpenFile finds it; a string missing there is read
/// with the code of OSD language `fallbackLanguage` (-1: none). "\r" and "\n"
/// in a value become CR and LF. Returns where the file was found (2 to 5), or
/// 0 with nothing loaded: count not 1 to 999999, an OSD language or fallback
/// without a code, file missing or unreadable, no memory. The INI engine's
/// open file and the current directory are the same afterwards.
int LangLoadStrings(const char* fileName, int count, int fallbackLanguage, const char* appName);

/// Loads `count` strings (1 to kLangMaxStrings) from the INI engine's open
/// text as LangLoadStrings does: "<code>_<number>", or when that is empty
/// "<fallback>_<number>" (when `fallback` is not null). 1 when loaded; 0 with
/// nothing loaded. Whatever was loaded before must have been unloaded.
int LangReadStrings(int count, const char* code, const char* fallback);

/// The loaded string `number`; "" when none is loaded or number is out of range.
const char* LangGetString(int number);

/// LangGetString, or `defaultText` when that is empty and defaultText is not null.
const char* LangGetStringDefault(int number, const char* defaultText);

/// Frees the pool and the offset table; no strings are loaded afterwards.
void LangUnloadStrings();

/// Forgets the loaded strings without freeing (a fresh plug-in, whose memory is gone).
void resetLangStrings();

/// A language file opened with the INI engine for one load: the engine's
/// previous state and the current directory are set aside until it ends.
/// The two-letter code of the receiver's OSD language; null (and a log line
/// at level 2) when the language has none.
const char* osdLanguageCode();

struct LangFileScope {
  /// Changes into `folder` first when it is not null, then opens `fileName`.
  LangFileScope(const char* folder, const char* fileName, const char* appName);
  ~LangFileScope();
  LangFileScope(const LangFileScope&) = delete;
  LangFileScope& operator=(const LangFileScope&) = delete;

  bool found() const { return place >= 2; }

  int place;  ///< INIOpenFile's result

 private:
  INIState saved_;
  SavedCurrentDir dir_;  ///< the caller's directory, back when the scope ends
};
