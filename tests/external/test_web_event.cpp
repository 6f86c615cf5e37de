// One record as the web reply's event object: every key in its order with its
// value, texts converted and escaped, the object bounded by its buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "capture/event_record.h"
#include "external/web_event.h"
#include "platform/tap_api.h"
#include "support/time.h"
#include "tests/testlib/receiver_fixture.h"

namespace {

class WebEventTest : public ReceiverTest {
 protected:
  // A record as the writer leaves it, with every exported field set.
  EventRecord film() {
    EventRecord r;
    evlgInitRecord(&r);
    const word mjd = TAP_MakeMjd(2026, 12, 12);
    r.sequence = 3;
    r.record_timestamp = makeDwordTime(mjd, 20, 16);
    r.record_seconds = 7;
    r.recordedsec = 60;
    r.lcn = 1;
    std::strcpy(r.chname,
                "\x05"
                "Das Erste");
    r.deleted = 1;
    r.nextrecord = -1;
    r.eventid = 4711;
    r.datastatus = 1;
    r.runningstatus = 4;
    r.starttime = makeDwordTime(mjd, 20, 15);
    r.endtime = makeDwordTime(mjd, 20, 45);
    r.timezone = 60;
    r.duration = 30;
    r.satindex = 2;
    r.networkid = 1;
    r.tsid = 1101;
    r.serviceid = 28106;
    r.servicetype = 0;
    r.servicenum = 5;
    std::strcpy(r.lang, "deu");
    r.parental = 12;
    std::strcpy(r.name, "Der \"Kurz\"film");
    std::strcpy(r.description, "Spielfilm/Drama");
    std::strcpy(r.text, "Ein Abend\nam See.");
    r.citid = 9;
    r.genre = 0x10;
    r.sourceflag = 0;
    r.icechannel = 7;
    const byte unknown[6] = {0x01, 0x02, 0xab, 0, 0xff, 0x10};
    std::memcpy(r.unknown15, unknown, sizeof unknown);
    r.blocks = 1234;
    r.startblock = 0;
    return r;
  }

  std::string object(const EventRecord& r, int index, int first) {
    std::vector<char> buffer(kWebEventMaxSize + 1);
    dword length = 0;
    EXPECT_EQ(webEventObject(buffer.data(), static_cast<dword>(buffer.size()), &length, r, index,
                             first, 0, 0),
              1);
    EXPECT_EQ(std::strlen(buffer.data()), length);
    return std::string(buffer.data(), length);
  }
};

TEST_F(WebEventTest, WritesEveryKeyInOrderWithItsValue) {
  const std::string expected =
      "\t{\"database_version\":2,\r\n"
      "\t\"index\":4,\r\n"
      "\t\"sequence\":3,\r\n"
      "\t\"record_timestamp\":\"2026/12/12 20:16:07\",\r\n"
      "\t\"recordedsec\":60,\r\n"
      "\t\"lcn\":1,\r\n"
      "\t\"chname\":\"Das Erste\",\r\n"
      "\t\"deleted\":1,\r\n"
      "\t\"nextrecord\":-1,\r\n"
      "\t\"eventid\":4711,\r\n"
      "\t\"datastatus\":1,\r\n"
      "\t\"runningstatus\":4,\r\n"
      "\t\"starttime\":\"2026/12/12 20:15:00\",\r\n"
      "\t\"endtime\":\"2026/12/12 20:45:00\",\r\n"
      "\t\"timezone\":60,\r\n"
      "\t\"duration\":30,\r\n"
      "\t\"satindex\":2,\r\n"
      "\t\"networkid\":1,\r\n"
      "\t\"tsid\":1101,\r\n"
      "\t\"serviceid\":28106,\r\n"
      "\t\"servicetype\":0,\r\n"
      "\t\"servicenum\":5,\r\n"
      "\t\"lang\":\"deu\",\r\n"
      "\t\"parental\":12,\r\n"
      "\t\"parental_text\":\"PG\",\r\n"
      "\t\"name\":\"Der \\\"Kurz\\\"film\",\r\n"
      "\t\"description\":\"Spielfilm\\/Drama\",\r\n"
      "\t\"text\":\"Ein Abend\\nam See.\",\r\n"
      "\t\"citid\":9,\r\n"
      "\t\"genre\":16,\r\n"
      "\t\"genre_text\":\"Movie\\/Drama\",\r\n"
      "\t\"sourceflag\":0,\r\n"
      "\t\"icechannel\":7,\r\n"
      "\t\"unknown15\":\"0x0102ab00ff10\",\r\n"
      "\t\"blocks\":1234,\r\n"
      "\t\"startblock\":0}\r\n";
  EXPECT_EQ(object(film(), 4, 1), expected);
}

TEST_F(WebEventTest, LaterObjectsOpenWithAComma) {
  EXPECT_EQ(object(film(), 5, 0).rfind("\t,{\"database_version\":2,\r\n", 0), 0u);
}

// Values the plain format strings would get wrong: texts from the broadcast
// that hold quotes (channel name, language code), 32-bit values above 2^31,
// times that are not known, ratings and genres without a text.
TEST_F(WebEventTest, KeepsTheObjectValidForAwkwardValues) {
  EventRecord r = film();
  std::strcpy(r.chname, "A\"B\\C");
  std::memcpy(r.lang, "d\"u", 4);
  r.recordedsec = 0x80000000u;
  r.citid = 0xFFFFFFFFu;
  r.blocks = 3000000000u;
  r.starttime = 0;
  r.parental = 22;
  r.genre = 0;
  const std::string text = object(r, 0, 1);
  for (const char* line :
       {"\t\"chname\":\"A\\\"B\\\\C\",\r\n", "\t\"lang\":\"d\\\"u\",\r\n",
        "\t\"recordedsec\":2147483648,\r\n", "\t\"citid\":4294967295,\r\n",
        "\t\"blocks\":3000000000,\r\n", "\t\"starttime\":\"0000/00/00 00:00:00\",\r\n",
        "\t\"parental_text\":\"\",\r\n", "\t\"genre_text\":\"\",\r\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
}

// A language code from the broadcast with bytes that are no UTF-8: the reply
// stays UTF-8, each such byte written as U+FFFD.
TEST_F(WebEventTest, WritesALanguageCodeThatIsNoUTF8AsValidText) {
  EventRecord r = film();
  std::memcpy(r.lang, "d\xEEu\xFF", 4);
  const std::string text = object(r, 0, 1);
  EXPECT_NE(text.find("\t\"lang\":\"d\xEF\xBF\xBDu\xEF\xBF\xBD\",\r\n"), std::string::npos) << text;
  EXPECT_LE(text.size(), kWebEventMaxSize);
}

// Every text field full to its last byte, without a NUL, of a control byte
// that escapes to six bytes: the widest object there is still fits the
// worst-case size, and nothing is read past the fields.
TEST_F(WebEventTest, WidestObjectFitsItsWorstCaseSize) {
  EventRecord r = film();
  for (auto* field : {r.chname, r.lang, r.name, r.description, r.text}) field[0] = 'x';
  std::memset(r.chname + 1, 0x0B, sizeof r.chname - 1);
  std::memset(r.lang + 1, 0x0B, sizeof r.lang - 1);
  std::memset(r.name + 1, 0x0B, sizeof r.name - 1);
  std::memset(r.description + 1, 0x0B, sizeof r.description - 1);
  std::memset(r.text + 1, 0x0B, sizeof r.text - 1);
  const std::string text = object(r, 0, 1);
  EXPECT_GT(text.size(), 6u * sizeof r.text);
  EXPECT_LE(text.size(), kWebEventMaxSize);
  EXPECT_NE(text.find("\"text\":\"x\\u000b\\u000b"), std::string::npos);
}

TEST_F(WebEventTest, CutsAtTheBufferAndSaysSo) {
  char buffer[200 + 8];
  std::memset(buffer, '#', sizeof buffer);
  dword length = 0;
  EXPECT_EQ(webEventObject(buffer, 200, &length, film(), 0, 1, 0, 0), 0);
  EXPECT_EQ(length, 199u);
  EXPECT_EQ(buffer[199], '\0');
  for (int i = 200; i < 208; i++) EXPECT_EQ(buffer[i], '#') << i;
}

}  // namespace
