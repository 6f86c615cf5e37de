/*
 * Reads a plug-in file name back into the inode it was made from: an optional minus, up to eleven
 * digits, then exactly the extension.
 */
#include "support/plugin_files.h"

#include <cstdio>
#include <cstring>

bool pluginFileInode(const char* name, const char* extension, std::uint32_t* inode) {
  if (name == nullptr || extension == nullptr) return false;
  const char* p = name;
  const bool negative = *p == '-';
  if (negative) p++;
  std::int64_t number = 0;
  int digits = 0;
  for (; *p >= '0' && *p <= '9' && digits < 11; p++, digits++) number = number * 10 + (*p - '0');
  if (digits == 0 || std::strcmp(p, extension) != 0) return false;
  if (negative) number = -number;
  if (number < -0x80000000LL || number > 0x7FFFFFFFLL) return false;
  const auto value = static_cast<std::uint32_t>(number);
  // Only the one spelling pluginFileName gives counts.
  char again[kPluginFileNameSize];
  // The round trip admits only the ten-digit spelling: "12.EVLG" and "00000000012.EVLG" are
  // refused, and "-000000001.INF" gives 0xFFFFFFFF.
  pluginFileName(again, sizeof again, value, extension);
  if (std::strcmp(again, name) != 0) return false;
  if (inode != nullptr) *inode = value;
  return true;
}
