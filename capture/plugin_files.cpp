/*
 * Builds and parses the plug-in's file names, ten-digit "%010d" plus an extension, from an inode
 * number printed as its low 32 bits read as a signed int. pluginFileInode reverses pluginFileName
 * and accepts a name only when formatting its number again gives the same text.
 */
#include "capture/plugin_files.h"

#include <cstdio>
#include <cstring>

namespace {

// The receiver's `int` view of an inode number.
int receiverInode(std::uint64_t inode) {
  const auto low = static_cast<std::uint32_t>(inode);
  // Two's complement view of the low word: 0xFFFFFFFE becomes -2, printed "-000000002".
  return low <= 0x7FFFFFFFu ? static_cast<int>(low)
                            : static_cast<int>(static_cast<std::int64_t>(low) - 0x100000000LL);
}

}  // namespace

void pluginFileName(char* destination, std::size_t size, std::uint64_t inode,
                    const char* extension) {
  std::snprintf(destination, size, "%010d%s", receiverInode(inode), extension);
}

void pluginFilePath(char* destination, std::size_t size, std::uint64_t inode,
                    const char* extension) {
  std::snprintf(destination, size, "%s/%010d%s", kPluginFolderLinux, receiverInode(inode),
                extension);
}

bool pluginFileInode(const char* name, const char* extension, std::uint32_t* inode) {
  if (name == nullptr || extension == nullptr) return false;
  const char* p = name;
  const bool negative = *p == '-';
  if (negative) p++;
  std::int64_t number = 0;
  int digits = 0;
  // At most 11 digits, so the sum cannot overflow; a twelfth digit then fails the extension
  // comparison.
  for (; *p >= '0' && *p <= '9' && digits < 11; p++, digits++) number = number * 10 + (*p - '0');
  if (digits == 0 || std::strcmp(p, extension) != 0) return false;
  if (negative) number = -number;
  if (number < -0x80000000LL || number > 0x7FFFFFFFLL) return false;
  const auto value = static_cast<std::uint32_t>(number);
  // Only the one spelling pluginFileName gives counts.
  char again[kPluginFileNameSize];
  pluginFileName(again, sizeof again, value, extension);
  // Rejects other spellings, such as "12.INF", which formats back as "0000000012.INF".
  if (std::strcmp(again, name) != 0) return false;
  if (inode != nullptr) *inode = value;
  return true;
}
