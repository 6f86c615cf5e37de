// The reply and EPG text helpers: substring search, bounded appends with JSON
// escaping, hex text both ways, the JSON date-time text both ways, URL and
// HTML entity decoding of outside text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "external/encoders.h"
#include "sim/receiver.h"
#include "tests/testlib/receiver_fixture.h"

namespace {

// Test names come from each case's name field, so the names in a table must be unique and usable
// as identifiers.
template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

// ---- instr ----

struct InstrCase {
  const char* name;
  const char* haystack;
  const char* needle;
  int expected;
};

// Lets a failing parameter be printed by its name instead of as raw bytes.
void PrintTo(const InstrCase& c, std::ostream* out) {
  *out << c.name;
}

// instr returns the offset of the first match or -1. "aab" with "ab" gives 1, after a partial
// match at 0. An empty needle matches at 0, and a null on either side gives -1.
const InstrCase kInstrCases[] = {
    {"found_inside", "a=b", "=", 1},     {"absent", "abc", "x", -1},
    {"first_of_two", "a;b;c", ";", 1},   {"overlapping_start", "aab", "ab", 1},
    {"at_start", "abc", "abc", 0},       {"longer_than_haystack", "ab", "abc", -1},
    {"empty_needle", "abc", "", 0},      {"empty_haystack", "", "a", -1},
    {"null_haystack", nullptr, "a", -1}, {"null_needle", "abc", nullptr, -1},
};

class InstrTest : public ::testing::TestWithParam<InstrCase> {};

TEST_P(InstrTest, GivesOffsetOfFirstOccurrence) {
  EXPECT_EQ(instr(GetParam().haystack, GetParam().needle), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, InstrTest, ::testing::ValuesIn(kInstrCases), caseName<InstrCase>);

// ---- Appending to a reply buffer ----

// A reply buffer with guard bytes behind it, to see that nothing is written
// past its size.
struct Reply {
  // Eight guard bytes follow the largest size a test uses (64), so an overrun shows up in
  // guardIntact.
  static constexpr dword kGuard = 8;
  char bytes[64 + kGuard];
  dword size;
  dword length = 0;

  // Fills the whole array, guard included, with '#', then copies start with its terminator; start
  // must fit within size.
  explicit Reply(dword size_, const char* start = "") : size(size_) {
    std::memset(bytes, '#', sizeof bytes);
    length = static_cast<dword>(std::strlen(start));
    std::memcpy(bytes, start, length + 1);
  }
  std::string text() const { return std::string(bytes, length); }
  // Checks the kGuard bytes from index size onward, the first byte past the usable buffer
  // included, are still '#'.
  bool guardIntact() const {
    for (dword i = size; i < size + kGuard; i++)
      if (bytes[i] != '#') return false;
    return true;
  }
};

struct CatCase {
  const char* name;
  const char* start;
  dword size;
  std::string text;
  dword n;
  // n = 0 appends the whole text; a nonzero n appends exactly n bytes, padding with NULs when the
  // text is shorter ("ab" with n = 4 adds "ab\0\0").
  std::string appended;  // what the reply gains
};

void PrintTo(const CatCase& c, std::ostream* out) {
  *out << c.name;
}

// In an 8-byte buffer, "abc" plus "defghijk" keeps only "defg": 7 bytes of text and the terminator
// fill all 8. A 7-byte start leaves room only for the terminator.
const CatCase kCatCases[] = {
    {"whole_text", "{", 64, "\"a\":1", 0, "\"a\":1"},
    {"first_n_bytes", "", 64, "abcdef", 3, "abc"},
    {"short_text_padded_to_n", "x", 64, "ab", 4, std::string("ab\0\0", 4)},
    {"empty_text", "abc", 64, "", 0, ""},
    {"cut_at_buffer_end", "abc", 8, "defghijk", 0, "defg"},
    {"full_buffer_takes_nothing", "abcdefg", 8, "xyz", 0, ""},
};

class StringCatTest : public ::testing::TestWithParam<CatCase> {};

// Besides the text, the returned pointer must equal bytes + length, a NUL must follow the text,
// and the guard must be untouched.
TEST_P(StringCatTest, AppendsAtTheEndWithinTheBuffer) {
  const CatCase& c = GetParam();
  Reply reply(c.size, c.start);
  const char* end = stringCat(reply.bytes, reply.size, &reply.length, c.text.c_str(), c.n);
  EXPECT_EQ(reply.text(), c.start + c.appended);
  EXPECT_EQ(end, reply.bytes + reply.length);
  EXPECT_EQ(reply.bytes[reply.length], '\0');
  EXPECT_TRUE(reply.guardIntact());
}

INSTANTIATE_TEST_SUITE_P(Cases, StringCatTest, ::testing::ValuesIn(kCatCases), caseName<CatCase>);

const CatCase kEscapeCases[] = {
    // a, quote, slash, tab, byte 1, b: the byte 1 goes, the others get escapes.
    {"quote_slash_tab_and_dropped_byte", "", 64,
     std::string("a\"/\t\x01"
                 "b"),
     0, "a\\\"\\/\\tb"},
    {"backslash", "", 64, "C:\\dir", 0, "C:\\\\dir"},
    {"named_controls", "", 64, "\b\t\n\f\r", 0, "\\b\\t\\n\\f\\r"},
    {"bytes_1_to_7_dropped", "", 64, "\x01\x02\x03\x04\x05\x06\x07x", 0, "x"},
    {"other_controls_as_unicode", "", 64, std::string("\x0b\x0e\x1f", 3), 0,
     "\\u000b\\u000e\\u001f"},
    {"nul_inside_counted_text", "", 64, std::string("a\0b", 3), 3, "a\\u0000b"},
    {"high_bytes_unchanged", "", 64, "caf\xc3\xa9 \xff\x7f", 0, "caf\xc3\xa9 \xff\x7f"},
    {"n_limits_the_input", "", 64, "abc\"def", 4, "abc\\\""},
    {"empty_input_only_terminates", "[", 64, "", 0, ""},
    // Room for "ab" and one more byte: the escape of the quote does not fit whole.
    {"cut_before_a_split_escape", "", 4, "ab\"c", 0, "ab"},
    {"cut_before_a_split_unicode_escape", "", 8, "ab\x1f", 0, "ab"},
};

class StringCatEscapeTest : public ::testing::TestWithParam<CatCase> {};

TEST_P(StringCatEscapeTest, EscapesForJsonWithinTheBuffer) {
  const CatCase& c = GetParam();
  Reply reply(c.size, c.start);
  const char* end = stringCatEscape(reply.bytes, reply.size, &reply.length, c.text.data(), c.n);
  EXPECT_EQ(reply.text(), c.start + c.appended);
  EXPECT_EQ(end, reply.bytes + reply.length);
  EXPECT_EQ(reply.bytes[reply.length], '\0');
  EXPECT_TRUE(reply.guardIntact());
}

INSTANTIATE_TEST_SUITE_P(Cases, StringCatEscapeTest, ::testing::ValuesIn(kEscapeCases),
                         caseName<CatCase>);

// Reads a JSON string body back (the escapes JSON defines), or "<invalid>".
std::string jsonUnescape(const std::string& body) {
  std::string out;
  for (std::size_t i = 0; i < body.size(); i++) {
    const auto c = static_cast<unsigned char>(body[i]);
    // JSON strings may not hold a raw control byte or an unescaped quote.
    if (c < 0x20 || c == '"') return "<invalid>";
    if (c != '\\') {
      out += static_cast<char>(c);
      continue;
    }
    // A backslash as the last byte has nothing to escape.
    if (++i == body.size()) return "<invalid>";
    switch (body[i]) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case '/': out += '/'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'u':
        // The four hex digits after 'u' must all be present, so index i + 4 must lie inside the
        // body.
        if (i + 4 >= body.size()) return "<invalid>";
        // The four digits become one char; "001f" gives byte 0x1f.
        out += static_cast<char>(std::stoi(body.substr(i + 1, 4), nullptr, 16));
        i += 4;
        break;
      default: return "<invalid>";
    }
  }
  return out;
}

TEST(StringCatEscape, EveryByteGivesValidJsonThatReadsBack) {
  for (int b = 0; b < 256; b++) {
    const std::string input = std::string("<") + static_cast<char>(b) + ">";
    char reply[32];
    dword length = 0;
    stringCatEscape(reply, sizeof reply, &length, input.data(), 3);
    const std::string expected = b >= 1 && b <= 7 ? "<>" : input;
    EXPECT_EQ(jsonUnescape(std::string(reply, length)), expected) << "byte " << b;
  }
}

TEST(StringCat, RepliesGrowLineByLine) {
  char reply[48];
  dword length = 0;
  // The calls share reply and length, and each appends after the text so far.
  char* end = stringCat(reply, sizeof reply, &length, "{\"name\":\"", 0);
  end = stringCatEscape(reply, sizeof reply, &length, "Tom \"&\" Jerry", 0);
  end = stringCat(reply, sizeof reply, &length, "\"}", 2);
  EXPECT_STREQ(reply, "{\"name\":\"Tom \\\"&\\\" Jerry\"}");
  EXPECT_EQ(length, std::strlen(reply));
  EXPECT_EQ(end, reply + length);
}

// ---- Hex text ----

TEST(HexText, EveryByteRoundTrips) {
  std::string all;
  // Starts at byte 1 because a 0 byte would end the C string passed to TextToHex.
  for (int b = 1; b < 256; b++) all += static_cast<char>(b);
  const std::string hex = TextToHex(all.c_str());
  ASSERT_EQ(hex.size(), 2 * all.size());
  EXPECT_EQ(hex.substr(0, 8), "01020304");
  EXPECT_EQ(hex.substr(hex.size() - 6), "fdfeff");  // lower-case digits
  EXPECT_EQ(std::string(HexToText(hex.c_str())), all);
}

struct HexCase {
  const char* name;
  std::string hex;
  std::string expected;  // decoded bytes up to the terminating NUL
};

void PrintTo(const HexCase& c, std::ostream* out) {
  *out << c.name;
}

// A trailing odd digit is ignored. An unreadable pair repeats the previous byte ("41zz42" gives
// "AAB"), and a valid first digit with a bad second gives that digit's value ("4G" gives 0x04). An
// unreadable first pair gives 0, which ends the result, so "zz41" reads as empty.
const HexCase kHexCases[] = {
    {"odd_last_digit_ignored", "41420", "AB"},
    {"upper_case_digits", "4a4B", "JK"},
    {"single_digit", "4", ""},
    {"empty", "", ""},
    {"invalid_pair_repeats_previous_byte", "41zz42", "AAB"},
    {"invalid_second_digit_gives_first", "414G42",
     std::string("A\x04"
                 "B")},
    {"invalid_first_pair_is_zero", "zz41", ""},
    {"sign_is_not_a_digit", "41-142", "AAB"},
};

class HexToTextTest : public ::testing::TestWithParam<HexCase> {};

TEST_P(HexToTextTest, DecodesDigitPairs) {
  EXPECT_EQ(std::string(HexToText(GetParam().hex.c_str())), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, HexToTextTest, ::testing::ValuesIn(kHexCases), caseName<HexCase>);

TEST(HexText, LongInputsAreCutToTheBuffers) {
  const std::string text(2000, 'A');
  const std::string hex = TextToHex(text.c_str());
  // Each input byte takes two digits and one slot stays for the terminator, so at most
  // kHexTextSize/2 - 1 input bytes are encoded. Pairs of '4' decode to 0x44, and at most
  // kHexDecodedSize - 1 of them are kept.
  EXPECT_EQ(hex.size(), 2u * (kHexTextSize / 2 - 1));
  EXPECT_EQ(std::string(HexToText(std::string(5000, '4').c_str())),
            std::string(kHexDecodedSize - 1, '\x44'));
  EXPECT_STREQ(TextToHex(nullptr), "");
  EXPECT_STREQ(HexToText(nullptr), "");
}

// ---- The JSON date-time text ----

class JsonDateTest : public ReceiverTest {};

// The day number sits in the top 16 bits, the hour in bits 8 to 15 and the minute in bits 0 to 7:
// 20 << 8 = 5120, plus 15.
constexpr dword kMarch31At2015 = (57112u << 16) | (20u << 8) | 15u;  // 2015-03-31 20:15

struct DateCase {
  const char* name;
  dword time;
  byte seconds;
  const char* text;
};

void PrintTo(const DateCase& c, std::ostream* out) {
  *out << c.name;
}

// Seconds travel beside the packed time, not in it, so parsing the text gives back only the packed
// day, hour and minute.
const DateCase kDateCases[] = {
    {"evening", kMarch31At2015, 7, "2015/03/31 20:15:07"},
    {"midnight_new_year", (60676u << 16), 0, "2025/01/01 00:00:00"},
    {"last_day_of_february", (60003u << 16) | (23u << 8) | 59u, 59, "2023/02/28 23:59:59"},
    {"leap_day_2024", (60369u << 16) | (12u << 8) | 1u, 30, "2024/02/29 12:01:30"},
};

class JsonDateCaseTest : public JsonDateTest, public ::testing::WithParamInterface<DateCase> {};

TEST_P(JsonDateCaseTest, FormatsAndParsesBack) {
  const DateCase& c = GetParam();
  EXPECT_STREQ(ToppyDateToJSON(c.time, c.seconds), c.text);
  EXPECT_EQ(JSONToToppyDate(c.text), c.time);
}

INSTANTIATE_TEST_SUITE_P(Cases, JsonDateCaseTest, ::testing::ValuesIn(kDateCases),
                         caseName<DateCase>);

// A packed time of 0 means the current receiver time, and the seconds then come from that clock
// (42), not from the argument (7).
TEST_F(JsonDateTest, TimeZeroIsNowWithItsOwnSeconds) {
  sim::setLocalTime(static_cast<std::int64_t>(sim::mjdFromDate(2026, 12, 12)) * 86400 + 20 * 3600 +
                    5 * 60 + 42);
  EXPECT_STREQ(ToppyDateToJSON(0, 7), "2026/12/12 20:05:42");
}

TEST_F(JsonDateTest, SecondsAreDropped) {
  EXPECT_EQ(JSONToToppyDate("2015/03/31 20:15:59"), kMarch31At2015);
}

struct ParseCase {
  const char* name;
  const char* text;
  dword expected;
};

void PrintTo(const ParseCase& c, std::ostream* out) {
  *out << c.name;
}

// A missing time or missing seconds count as zero, and blanks before a field and single-digit
// fields are accepted. Any text that fails to parse, such as dash separators, month 13, day 0,
// empty text or null, gives 0.
const ParseCase kParseCases[] = {
    {"without_time", "2015/03/31", 57112u << 16},
    {"without_seconds", "2015/03/31 20:15", kMarch31At2015},
    {"blanks_before_fields", "2015/ 3/31  20:15:00", kMarch31At2015},
    {"single_digit_fields", "2015/3/31 20:15:0", kMarch31At2015},
    {"no_date", "", 0},
    {"words", "yesterday", 0},
    {"dashes", "2015-03-31 20:15:00", 0},
    {"month_13", "2015/13/01 00:00:00", 0},
    {"day_0", "2015/03/00 00:00:00", 0},
    {"null", nullptr, 0},
};

class JsonDateParseTest : public JsonDateTest, public ::testing::WithParamInterface<ParseCase> {};

TEST_P(JsonDateParseTest, ReadsWhatIsThere) {
  EXPECT_EQ(JSONToToppyDate(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, JsonDateParseTest, ::testing::ValuesIn(kParseCases),
                         caseName<ParseCase>);

// ---- URL decoding ----

struct UrlCase {
  const char* name;
  const char* text;
  int result;
  // result counts the stored bytes including the terminator ("a+b%41" gives 5), or is -1 on a bad
  // escape. The output then ends in a NUL just after the last good byte.
  std::string decoded;  // the stored bytes, terminating NUL included
};

void PrintTo(const UrlCase& c, std::ostream* out) {
  *out << c.name;
}

const UrlCase kUrlCases[] = {
    {"plus_and_escape", "a+b%41", 5, std::string("a bA\0", 5)},
    {"lower_and_upper_hex", "%7e%7E", 3, std::string("~~\0", 3)},
    {"escaped_plus_and_percent", "%2B%25", 3, std::string("+%\0", 3)},
    {"escaped_nul_counts", "a%00b", 4, std::string("a\0b\0", 4)},
    {"empty", "", 1, std::string("\0", 1)},
    {"high_byte", "%E9t%C3%A9", 5, std::string("\xe9t\xc3\xa9\0", 5)},
    {"bad_first_digit", "%G1", -1, std::string("\0", 1)},
    {"bad_second_digit", "ab%4z", -1, std::string("ab\0", 3)},
    {"percent_at_end", "ab%", -1, std::string("ab\0", 3)},
    {"one_digit_at_end", "ab%4", -1, std::string("ab\0", 3)},
    {"double_percent", "%%41", -1, std::string("\0", 1)},
};

class UrlDecodeTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(UrlDecodeTest, DecodesOrRefuses) {
  const UrlCase& c = GetParam();
  char out[32];
  std::memset(out, '#', sizeof out);
  EXPECT_EQ(URLdecode(c.text, out, sizeof out), c.result);
  EXPECT_EQ(std::string(out, c.decoded.size()), c.decoded);
  // With no buffer and size 0, the same count comes back, so a caller can size its buffer before
  // decoding.
  EXPECT_EQ(URLdecode(c.text, nullptr, 0), c.result);  // counting alone
}

INSTANTIATE_TEST_SUITE_P(Cases, UrlDecodeTest, ::testing::ValuesIn(kUrlCases), caseName<UrlCase>);

TEST(UrlDecode, OutputIsCutToItsBuffer) {
  char out[6];
  std::memset(out, '#', sizeof out);
  // Only 3 bytes and the terminator are stored and out[4] stays '#', but the return value is the
  // full count, 11 bytes plus the terminator.
  EXPECT_EQ(URLdecode("abc+def+ghi", out, 4), 12);  // more than the 4 bytes given
  EXPECT_EQ(std::string(out, 5), std::string("abc\0#", 5));
}

TEST(UrlDecode, HexDigitsAreRecognised) {
  std::string digits;
  for (int c = 0; c < 256; c++)
    if (URLishex(c)) digits += static_cast<char>(c);
  EXPECT_EQ(digits, "0123456789ABCDEFabcdef");
}

// ---- HTML entities ----

struct HtmlCase {
  const char* name;
  std::string text;
  std::string decoded;
};

void PrintTo(const HtmlCase& c, std::ostream* out) {
  *out << c.name;
}

// Numeric entities are decoded only for values 32 to 255; anything else, an unknown or mis-cased
// name, a missing ';' or an empty name is copied unchanged. Output is not scanned again, so
// "&amp;lt;" gives "&lt;". Between '&' and ';', 63 bytes ("#", 60 zeros, "65") are accepted and 64
// are not.
const HtmlCase kHtmlCases[] = {
    {"named_amp", "Tom &amp; Jerry", "Tom & Jerry"},
    {"several", "a&lt;b&gt;c&quot;d", "a<b>c\"d"},
    {"decimal", "caf&#233;", "caf\xe9"},
    {"hex_lower_x", "&#x41;&#x6a;", "Aj"},
    {"hex_upper_x", "&#X41;", "A"},
    {"decimal_below_32_stays", "a&#10;b", "a&#10;b"},
    {"decimal_32", "a&#32;b", "a b"},
    {"decimal_above_255_stays", "&#256;", "&#256;"},
    {"huge_number_stays", "&#99999999999999999999;", "&#99999999999999999999;"},
    {"yuml", "&yuml;", "\xff"},
    {"nbsp", "&nbsp;", "\xa0"},
    {"unknown_name_stays", "&bogus; x", "&bogus; x"},
    {"names_are_case_sensitive", "&AMP;&Eacute;", "&AMP;\xc9"},
    {"no_semicolon", "fish &amp chips", "fish &amp chips"},
    {"empty_name", "&;", "&;"},
    {"empty_numbers", "&#;&#x;", "&#;&#x;"},
    {"digits_then_letters_stay", "&#12a;", "&#12a;"},
    {"ampersand_before_entity", "&&amp;", "&&"},
    {"entity_after_unknown", "&zz;&amp;", "&zz;&"},
    {"decoded_amp_not_decoded_again", "&amp;lt;", "&lt;"},
    {"lone_ampersand_at_end", "a&", "a&"},
    // Name lengths 63 and 64: "#" and leading zeros before 65.
    {"name_of_63_bytes", "&#" + std::string(60, '0') + "65;", "A"},
    {"name_of_64_bytes_stays", "&#" + std::string(61, '0') + "65;",
     "&#" + std::string(61, '0') + "65;"},
    {"empty", "", ""},
};

class HtmlDecodeTest : public ::testing::TestWithParam<HtmlCase> {};

TEST_P(HtmlDecodeTest, ReplacesUsableEntities) {
  const HtmlCase& c = GetParam();
  char out[128];
  std::memset(out, '#', sizeof out);
  // n counts the bytes written, not the terminator, so out[n] must be the NUL.
  const int n = htmlDecode(c.text.c_str(), out, sizeof out);
  EXPECT_EQ(std::string(out, n > 0 ? n : 0), c.decoded);
  EXPECT_EQ(out[n], '\0');
}

INSTANTIATE_TEST_SUITE_P(Cases, HtmlDecodeTest, ::testing::ValuesIn(kHtmlCases),
                         caseName<HtmlCase>);

// Each of the 96 names must decode to exactly one byte, 160 plus its position in the list: nbsp is
// 160 and yuml is 255.
TEST(HtmlDecode, KnowsTheLatin1NamesInCodePointOrder) {
  static const char* const kNames[] = {
      "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",
      "copy",   "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn",
      "sup2",   "sup3",   "acute",  "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",
      "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde",
      "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave",
      "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde",
      "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",
      "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil",
      "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",   "eth",
      "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave",
      "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};
  static_assert(sizeof kNames / sizeof kNames[0] == 96);
  for (int i = 0; i < 96; i++) {
    const std::string text = std::string("&") + kNames[i] + ";";
    char out[16] = {};
    ASSERT_EQ(htmlDecode(text.c_str(), out, sizeof out), 1) << kNames[i];
    EXPECT_EQ(static_cast<unsigned char>(out[0]), 160 + i) << kNames[i];
  }
}

TEST(HtmlDecode, OutputIsCutToItsBuffer) {
  char out[8];
  std::memset(out, '#', sizeof out);
  // With size 6, "Tom &" takes 5 bytes and the terminator the sixth; out[6] stays '#'. A size of 0
  // or a null input returns 0.
  EXPECT_EQ(htmlDecode("Tom &amp; Jerry", out, 6), 5);
  EXPECT_EQ(std::string(out, 7), std::string("Tom &\0#", 7));
  EXPECT_EQ(htmlDecode("abc", out, 0), 0);
  EXPECT_EQ(htmlDecode(nullptr, out, sizeof out), 0);
}

}  // namespace
