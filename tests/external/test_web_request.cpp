// The web front end's request handler on a receiver: which records a function
// selects, the refusals, the release of the reply, and replies that grow or
// are cut at a whole record but always close.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/settings.h"
#include "core/globals.h"
#include "external/web_reply.h"
#include "external/web_request.h"
#include "playback/loader.h"
#include "sim/arena.h"
#include "tests/playback/loader_fixture.h"

namespace {

using loadertest::record;

// Builds on the loader fixture, so each request is answered from recordings and event files made
// on the simulated disk; request_ stays set after ask returns so a test can send the same request
// back for release.
class WebRequestTest : public loadertest::LoaderTest {
 protected:
  // Copies the text with its terminating NUL into arena memory, so the request can carry it as a
  // word made by ptrToWord, the same way as the request itself.
  char* arenaText(const std::string& text) {
    auto* p = static_cast<char*>(sim::arenaAlloc(text.size() + 1));
    std::memcpy(p, text.c_str(), text.size() + 1);
    return p;
  }

  // Hands a request to the plug-in as the front end does; the reply text.
  std::string ask(const std::string& function, const std::string& body, int lengthSlack = 0) {
    request_ = static_cast<TMA1Request*>(sim::arenaAlloc(sizeof(TMA1Request)));
    request_->function = ptrToWord(arenaText(function));
    request_->post = ptrToWord(arenaText(body));
    // lengthSlack makes the declared length disagree with the body: -1 leaves the NUL beyond
    // postLength, and 9000 claims far more bytes than were allocated; RefusalsAndTheirCodes
    // expects error 997 for both.
    request_->postLength = static_cast<sdword>(body.size()) + lengthSlack;
    event(EVT_TMA1, ptrToWord(request_), 0);
    EXPECT_EQ(request_->status, kWebStatusDone);
    EXPECT_STREQ(request_->contentType, "application/json");
    // Without a reply the text is empty; otherwise exactly replyLength bytes are taken rather than
    // reading up to a NUL.
    if (request_->reply == 0) return {};
    return std::string(wordToPtr<const char>(request_->reply), request_->replyLength);
  }

  // A recording Film of five records, the second and fourth flagged deleted.
  void fiveRecords() {
    const std::uint64_t inode = makeRecording("Film", t(0), 100, 6000);
    std::vector<EventRecord> set;
    for (int i = 0; i < 5; i++) {
      set.push_back(record(t(20 * i), t(20 * i + 20), 1200 * i, 1200 * i, static_cast<word>(i + 1),
                           "Programme"));
      // Records 1 and 3 are flagged, so getactive and getlive expect indexes 0 2 4 and getall all
      // five.
      set.back().deleted = i == 1 || i == 3 ? 1 : 0;
      set.back().nextrecord = i == 4 ? 0 : i + 1;  // processed: the loader keeps the flags
    }
    writeEvlg(inode, set);
  }

  TMA1Request* request_ = nullptr;
};

// Collects the value after each "\t\"index\":" key, whose text is 9 characters, up to the next
// comma, each followed by a space; objects with indexes 0, 2 and 4 give "0 2 4 ".
std::string indexes(const std::string& reply) {
  std::string out;
  for (std::size_t at = 0; (at = reply.find("\t\"index\":", at)) != std::string::npos; at++)
    out += reply.substr(at + 9, reply.find(',', at) - at - 9) + " ";
  return out;
}

TEST_F(WebRequestTest, FunctionsSelectTheirRecords) {
  fiveRecords();
  const struct {
    const char* function;
    const char* indexes;
    const char* count;
  } cases[] = {
      {"getactive", "0 2 4 ", "\"count\":3}\r\n"},
      {"getlive", "0 2 4 ", "\"count\":3}\r\n"},
      {"getall", "0 1 2 3 4 ", "\"count\":5}\r\n"},
  };
  for (const auto& c : cases) {
    const std::string reply = ask(c.function, "dir=/DataFiles\nfile=Film.rec");
    EXPECT_EQ(indexes(reply), c.indexes) << c.function;
    EXPECT_NE(reply.find(c.count), std::string::npos) << reply.substr(reply.size() - 60);
    // rfind at position 0 finds the header only when the reply starts with it; the slash of the
    // echoed directory is escaped as \/.
    EXPECT_EQ(reply.rfind("{\"content\":\"evlogue\",\r\n\"error_code\":0,\r\n\"archived\":0,\r\n"
                          "\"requested_file\":\"Film.rec\",\r\n\"requested_dir\":\"\\/DataFiles\",",
                          0),
              0u);
  }
  // After all three requests these globals must be back at zero and no records may be held, so a
  // web request leaves no loaded set behind.
  EXPECT_EQ(gSilentLoad, 0);
  EXPECT_EQ(gExternalCommand, 0);
  EXPECT_EQ(evlgRecordsHeld(), 0);
}

TEST_F(WebRequestTest, RefusalsAndTheirCodes) {
  fiveRecords();
  const struct {
    const char* function;
    std::string body;
    int slack;
    const char* code;
  } cases[] = {
      {"show", "dir=/DataFiles\nfile=Film.rec", 0, "\"error_code\":998,"},  // no overlay
      {"getall", "file=Film.rec", 0, "\"error_code\":999,"},
      {"getall", "dir=/DataFiles", 0, "\"error_code\":999,"},
      {"getall", "dir=/DataFiles\nfile=Film.rec", -1, "\"error_code\":997,"},  // NUL beyond
      {"getall", "dir=/DataFiles\nfile=Film.rec", 9000, "\"error_code\":997,"},
      {"getall", "dir=/DataFiles\nfile=Nothing", 0, "\"error_code\":2,"},
      {"getall", "dir=/DataFiles\nfile=" + std::string(300, 'x'), 0, "\"error_code\":2,"},
  };
  for (const auto& c : cases) {
    const std::string reply = ask(c.function, c.body, c.slack);
    EXPECT_NE(reply.find(c.code), std::string::npos) << c.function << ": " << reply;
    // Each refusal still ends in "}\r\n", so an error reply is a closed object.
    EXPECT_EQ(reply.substr(reply.size() - 3), "}\r\n");
    EXPECT_EQ(gDisplayActive, 0);
  }
}

TEST_F(WebRequestTest, ReleaseFreesOnlyTheReply) {
  fiveRecords();
  // With mValLogging at 2 the release is expected to write the log line checked at the end.
  mValLogging = 2;
  ask("getall", "dir=/DataFiles\nfile=Film.rec");
  const std::size_t withReply = sim::arenaUsed();
  const dword replyBytes = request_->replyLength;
  ASSERT_GT(replyBytes, 3000u);
  request_->status = kWebStatusRelease;
  event(EVT_TMA1, ptrToWord(request_), 0);
  EXPECT_EQ(request_->status, kWebStatusDone);
  EXPECT_EQ(request_->replyLength, replyBytes);  // untouched
  // Arena use must fall by at least the reply's bytes: used < withReply - replyBytes + 1; with
  // 3500 reply bytes and 50000 in use, at most 46500 may remain.
  EXPECT_LT(sim::arenaUsed(), withReply - replyBytes + 1);
  const std::size_t released = sim::arenaUsed();
  request_->status = kWebStatusRelease;  // a second release frees nothing more
  event(EVT_TMA1, ptrToWord(request_), 0);
  EXPECT_EQ(sim::arenaUsed(), released);
  EXPECT_NE(log().find("Processing TMA1 request to free memory."), std::string::npos);
}

TEST_F(WebRequestTest, EscapedTextsGrowTheReplyOrCutItAtAWholeRecord) {
  // Control bytes escape to six bytes each: one record's object is far
  // larger than the first allowance.
  std::vector<EventRecord> set(2, record(t(0), t(30), 0, 0, 1, "Wide"));
  std::memset(set[0].text, 0x0B, sizeof set[0].text - 1);
  set[0].text[sizeof set[0].text - 1] = '\0';
  // The second record is a copy, so both objects are equally wide.
  set[1] = set[0];
  // The quote in the file name and the backslash in the directory must come back escaped as \" and
  // \\, and the slashes as \/.
  const WebEcho echo{"F\"ilm", "/Data\\Files", "", 9};
  WebReply grown{};
  // 1024 is the first allowance; the reply must grow past it to hold both objects.
  ASSERT_TRUE(webReplyRecords(&grown, 1024, set.data(), 2, 0, 0, echo));
  const std::string whole(grown.text, grown.length);
  EXPECT_NE(whole.find("\"count\":2}\r\n"), std::string::npos);
  EXPECT_NE(whole.find("\"requested_file\":\"F\\\"ilm\","), std::string::npos);
  EXPECT_NE(whole.find("\"requested_dir\":\"\\/Data\\\\Files\","), std::string::npos);
  TAP_MemFree(grown.text);

  // Memory that runs out at each allocation in turn: the reply is cut after
  // a whole object (or has none) and still closes.
  bool cutSeen = false;
  // Each pass lets that many allocations succeed before the arena fails; -1 afterwards lifts the
  // limit.
  for (long successes = 1; successes < 12; successes++) {
    sim::arenaFailAfter(successes);
    WebReply cut{};
    const bool made = webReplyRecords(&cut, 1024, set.data(), 2, 0, 0, echo);
    sim::arenaFailAfter(-1);
    // A reply that could not be made at all is skipped; only replies that were made must be
    // closed.
    if (!made) continue;
    const std::string closed(cut.text, cut.length);
    TAP_MemFree(cut.text);
    int objects = 0;
    // Objects are counted by their last key, so only whole objects count.
    for (std::size_t at = 0; (at = closed.find("\t\"startblock\":", at)) != std::string::npos; at++)
      objects++;
    EXPECT_NE(closed.find("],\r\n\"timestamp\":"), std::string::npos) << successes;
    // With a one-digit count the closing text is 12 characters: 8 for "\"count\":", the digit and
    // "}\r\n".
    EXPECT_EQ(closed.substr(closed.size() - 12), "\"count\":" + std::to_string(objects) + "}\r\n")
        << successes;
    // An empty array must be "[\r\n]" followed by the comma; with objects, "[\r\n]," must not
    // appear at all.
    EXPECT_EQ(closed.find("[\r\n],"), objects == 0 ? closed.find("[\r\n]") : std::string::npos);
    if (objects < 2) cutSeen = true;
  }
  // At least one limit must cut the reply below two objects, so the cutting path is exercised.
  EXPECT_TRUE(cutSeen);
}

}  // namespace
