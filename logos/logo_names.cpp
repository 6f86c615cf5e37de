/*
 * Turns channel data into the keys and names the logo manager stores logos under. A 64-bit channel
 * ID is packed from four 16-bit fields, and a logo name is filtered from a channel name. Other
 * calls give the folder of a style and aspect, and the size that a logo file's extension stands
 * for. The name and the folder are built in file-level static buffers, so each call overwrites the
 * previous result.
 */
#include "logos/logo_names.h"

#include <cstdio>
#include <cstring>

#include "support/charset.h"

namespace {

constexpr const char* kStyleNames[kLogoStyles] = {"3pg",          "qtblue",       "qtgrey",
                                                  "qttms",        "trans-black",  "trans-ibblue",
                                                  "trans-ibgrey", "trans-qtblue", "trans-qtgrey"};
constexpr const char* kAspectNames[kLogoAspects] = {"43", "169"};
constexpr const char* kSizeExtensions[kLogoSizes] = {".qtl", ".ibl", ".qsl"};

constexpr char kKept[] = "abcdefghijklmnoprqstuvwxyz0123456789+";
constexpr unsigned char kAUmlaut = 0xE4;
constexpr unsigned char kOUmlaut = 0xF6;
constexpr unsigned char kUUmlaut = 0xFC;

constexpr std::size_t kNameSize = 256;
char nameBuffer[kNameSize];
char directoryBuffer[96];

// The umlauts are the Latin-1 codes of ä, ö and ü, which StrMkISO leaves in the text. The NUL test
// is needed because strchr would match the terminator of kKept for 0.
bool kept(unsigned char c) {
  if (c == kAUmlaut || c == kOUmlaut || c == kUUmlaut) return true;
  return c != '\0' && std::strchr(kKept, c) != nullptr;
}

}  // namespace

std::uint64_t LogoManager_CalculateChannelID(word satPosition, word networkId, word tsId,
                                             word serviceId) {
  // E.g. satPosition 192, networkId 1, tsId 1101 and serviceId 28006 give 0x00c00001044d6d66.
  return static_cast<std::uint64_t>(satPosition) << 48 |
         static_cast<std::uint64_t>(networkId) << 32 | static_cast<std::uint64_t>(tsId) << 16 |
         serviceId;
}

const char* LogoManager_ChannelNameToLogoName(const char* channelName) {
  nameBuffer[0] = '\0';
  if (channelName == nullptr) return nameBuffer;
  char work[kNameSize];
  std::snprintf(work, sizeof work, "%s", SkipCharTableBytes(channelName));
  StrMkISO(work);
  MakeValidFileName(work, 3);
  LowerCase(work);
  std::size_t out = 0;
  // After the firmware clean-up, only kept characters pass: e.g. "sat.1 gold" becomes "sat1gold",
  // and an umlaut becomes two characters.
  for (const char* p = work; *p != '\0'; p++) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (!kept(c)) continue;
    const char* spelled = c == kAUmlaut   ? "ae"
                          : c == kOUmlaut ? "oe"
                          : c == kUUmlaut ? "ue"
                                          : nullptr;
    const std::size_t need = spelled != nullptr ? 2 : 1;
    // Stops before a character that would not fit in 256 bytes together with the terminator, so an
    // umlaut's two-letter spelling is never split.
    if (out + need >= kNameSize) break;
    if (spelled != nullptr) {
      nameBuffer[out++] = spelled[0];
      nameBuffer[out++] = spelled[1];
    } else {
      nameBuffer[out++] = static_cast<char>(c);
    }
  }
  nameBuffer[out] = '\0';
  return nameBuffer;
}

const char* logoStyleName(int style) {
  return style >= 0 && style < kLogoStyles ? kStyleNames[style] : nullptr;
}

const char* LogoManager_GetDirectory(int style, int aspect) {
  directoryBuffer[0] = '\0';
  // Both indexes are checked before the tables are read; a pair out of range returns the emptied
  // buffer.
  if (logoStyleName(style) == nullptr || aspect < 0 || aspect >= kLogoAspects)
    return directoryBuffer;
  std::snprintf(directoryBuffer, sizeof directoryBuffer, "%s/%s/%s", kLogoFolder,
                kStyleNames[style], kAspectNames[aspect]);
  return directoryBuffer;
}

int logoSizeOfFileName(const char* fileName) {
  if (fileName == nullptr) return -1;
  const std::size_t length = std::strlen(fileName);
  // E.g. "A.QTL" gives 0, because the last four characters are lower-cased before the comparison;
  // ".qtl" alone gives -1.
  if (length < 5) return -1;  // at least one character before the extension
  for (int size = 0; size < kLogoSizes; size++) {
    const char* ext = kSizeExtensions[size];
    bool same = true;
    for (int i = 0; i < 4 && same; i++) {
      char c = fileName[length - 4 + i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
      same = c == ext[i];
    }
    if (same) return size;
  }
  return -1;
}
