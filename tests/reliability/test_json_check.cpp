// The JSON check the hostile-input tests rely on: it must refuse what a
// strict reader refuses, or those tests could not fail.
#include <gtest/gtest.h>

#include <string>

#include "tests/testlib/json_check.h"

namespace {

TEST(JsonCheck, AcceptsValidAndRefusesBrokenTexts) {
  const struct {
    std::string text;
    bool valid;
  } cases[] = {
      {"{\"content\":\"evlogue\",\r\n\"events\":[\r\n],\"count\":0}\r\n", true},
      {"{\"a\":[1,-2.5e+3,true,false,null,\"\\u00e9\\\"\\\\\\/\"]}", true},
      {"\"caf\xc3\xa9\"", true},
      {"", false},
      {"{\"a\":1,}", false},
      {"{\"a\":1", false},
      {"{\"a\":\"x}", false},
      {"{\"a\":\"\x01\"}", false},          // a raw control byte
      {"{\"a\":\"\xff\"}", false},          // not UTF-8
      {"{\"a\":\"\xc0\xaf\"}", false},      // overlong
      {"{\"a\":\"\xed\xa0\x80\"}", false},  // a surrogate
      {"{\"a\":\"\\q\"}", false},           // an unknown escape
      {"{\"a\":\"\\u12g4\"}", false},
      {"{\"a\":01}", false},
      {"{\"a\":1}{", false},  // text after the value
      {"{a:1}", false},
      {std::string(100, '[') + std::string(100, ']'), false},  // too deep
  };
  for (const auto& c : cases)
    EXPECT_EQ(jsonProblem(c.text).empty(), c.valid) << c.text << ": " << jsonProblem(c.text);
}

}  // namespace
