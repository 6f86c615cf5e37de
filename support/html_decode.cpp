/*
 * Decodes HTML character references into single bytes: named entities from a table of four markup
 * names and the Latin-1 names, plus decimal and hex numeric references. htmlDecode copies text
 * byte by byte and, at each "&", looks for a ";" within reach. If the name in between yields a
 * value from 32 to 255, that byte replaces the copied "&" and the reference is skipped. Otherwise
 * the "&" stays and copying goes on. Output is cut to outSize - 1 bytes and always terminated.
 */
#include "support/html_decode.h"

#include <cstring>

namespace {

struct Entity {
  const char* name;
  byte value;
};

// The four markup entities and the Latin-1 names, 160 to 255 in code-point order.
constexpr Entity kEntities[] = {
    {"quot", 34},    {"amp", 38},     {"lt", 60},      {"gt", 62},      {"nbsp", 160},
    {"iexcl", 161},  {"cent", 162},   {"pound", 163},  {"curren", 164}, {"yen", 165},
    {"brvbar", 166}, {"sect", 167},   {"uml", 168},    {"copy", 169},   {"ordf", 170},
    {"laquo", 171},  {"not", 172},    {"shy", 173},    {"reg", 174},    {"macr", 175},
    {"deg", 176},    {"plusmn", 177}, {"sup2", 178},   {"sup3", 179},   {"acute", 180},
    {"micro", 181},  {"para", 182},   {"middot", 183}, {"cedil", 184},  {"sup1", 185},
    {"ordm", 186},   {"raquo", 187},  {"frac14", 188}, {"frac12", 189}, {"frac34", 190},
    {"iquest", 191}, {"Agrave", 192}, {"Aacute", 193}, {"Acirc", 194},  {"Atilde", 195},
    {"Auml", 196},   {"Aring", 197},  {"AElig", 198},  {"Ccedil", 199}, {"Egrave", 200},
    {"Eacute", 201}, {"Ecirc", 202},  {"Euml", 203},   {"Igrave", 204}, {"Iacute", 205},
    {"Icirc", 206},  {"Iuml", 207},   {"ETH", 208},    {"Ntilde", 209}, {"Ograve", 210},
    {"Oacute", 211}, {"Ocirc", 212},  {"Otilde", 213}, {"Ouml", 214},   {"times", 215},
    {"Oslash", 216}, {"Ugrave", 217}, {"Uacute", 218}, {"Ucirc", 219},  {"Uuml", 220},
    {"Yacute", 221}, {"THORN", 222},  {"szlig", 223},  {"agrave", 224}, {"aacute", 225},
    {"acirc", 226},  {"atilde", 227}, {"auml", 228},   {"aring", 229},  {"aelig", 230},
    {"ccedil", 231}, {"egrave", 232}, {"eacute", 233}, {"ecirc", 234},  {"euml", 235},
    {"igrave", 236}, {"iacute", 237}, {"icirc", 238},  {"iuml", 239},   {"eth", 240},
    {"ntilde", 241}, {"ograve", 242}, {"oacute", 243}, {"ocirc", 244},  {"otilde", 245},
    {"ouml", 246},   {"divide", 247}, {"oslash", 248}, {"ugrave", 249}, {"uacute", 250},
    {"ucirc", 251},  {"uuml", 252},   {"yacute", 253}, {"thorn", 254},  {"yuml", 255},
};
// These compile-time checks fix the table at 100 entries, with the Latin-1 names running from 160
// to 255 without a gap.
static_assert(sizeof kEntities / sizeof kEntities[0] == 100);

constexpr bool latin1InOrder() {
  for (int i = 4; i < 100; i++)
    if (kEntities[i].value != 160 + (i - 4)) return false;
  return true;
}
static_assert(latin1InOrder());

int digitValue(char c, int base) {
  if (c >= '0' && c <= '9') return c - '0';
  if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The value of the digits of a numeric reference; 0 when there are none or
// any other character is among them. Large values stop growing above 255.
int numberValue(const char* digits, int length, int base) {
  if (length <= 0) return 0;
  int value = 0;
  for (int i = 0; i < length; i++) {
    const int d = digitValue(digits[i], base);
    if (d < 0) return 0;
    // Growth stops once above 255, so long digit runs cannot overflow. Example: "99999" gives 999,
    // which the caller's range check then rejects.
    if (value <= 255) value = value * base + d;
  }
  return value;
}

// The byte of a named entity of `length` bytes, 0 when unknown.
int namedValue(const char* name, int length) {
  // The length must match exactly, so a short name is not accepted as a prefix of a longer one.
  for (const Entity& e : kEntities)
    if (std::strlen(e.name) == static_cast<std::size_t>(length) &&
        std::memcmp(e.name, name, static_cast<std::size_t>(length)) == 0)
      return e.value;
  return 0;
}

// The value of the entity name of `length` bytes.
int entityValue(const char* name, int length) {
  if (length > 0 && name[0] == '#') {
    // Example: "#x41" and "#65" both give 65.
    if (length > 1 && (name[1] == 'x' || name[1] == 'X'))
      return numberValue(name + 2, length - 2, 16);
    return numberValue(name + 1, length - 1, 10);
  }
  return namedValue(name, length);
}

}  // namespace

int htmlDecode(const char* text, char* out, dword outSize) {
  if (text == nullptr || out == nullptr || outSize == 0) return 0;
  const std::size_t length = std::strlen(text);
  std::size_t r = 0;
  dword w = 0;
  // Stopping at outSize - 1 leaves room for the terminator.
  while (r < length && w < outSize - 1) {
    out[w++] = text[r];
    if (text[r] == '&') {
      // The ";" is looked for only as far as a name may reach.
      const std::size_t reach =
          length - r - 1 < kHtmlEntityMaxName + 1 ? length - r - 1 : kHtmlEntityMaxName + 1;
      const void* semicolon = std::memchr(text + r + 1, ';', reach);
      if (semicolon != nullptr) {
        // d is the length of the name, so the skip below of d + 2 passes the "&", the name and the
        // ";".
        const int d = static_cast<int>(static_cast<const char*>(semicolon) - (text + r + 1));
        const int value = entityValue(text + r + 1, d);
        // Unknown names, bad digits and values below 32 give no replacement, so "&foo;" is copied
        // as it stands.
        if (value >= 32 && value <= 255) {
          // The "&" was already written, so it is overwritten in place.
          out[w - 1] = static_cast<char>(value);
          r += static_cast<std::size_t>(d) + 2;
          continue;
        }
      }
    }
    r++;
  }
  out[w] = '\0';
  // The count excludes the terminator.
  return static_cast<int>(w);
}
