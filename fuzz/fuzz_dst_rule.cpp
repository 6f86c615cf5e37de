// A daylight-saving rule text ("week,weekday,month,hour:minute", the form of
// "DST.ini"'s rules) of any bytes against any reference time: a text of that
// form gives the next transition at or after the reference, a valid time; any
// other gives 0. The rule reader needs no file and no clock, so the receiver
// is prepared once. (fuzz_dst reads the rules from "DST.ini", end to end.)
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "support/dst.h"
#include "support/time.h"

namespace {

// The model of the form: blanks and digits, then the separator, four times.
bool modelAccepts(const std::string& rule) {
  const char* p = rule.c_str();
  for (char separator : {',', ',', ',', ':', '\0'}) {
    while (*p == ' ' || *p == '\t') p++;
    if (*p < '0' || *p > '9') return false;
    while (*p >= '0' && *p <= '9') p++;
    if (separator != '\0' && *p++ != separator) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzReceiverOnce();
  FuzzedDataProvider in(data, size);
  // From 1982 to 2034: the year after stays inside the receiver's dates.
  const dword reference =
      makeDwordTime(in.ConsumeIntegralInRange<word>(45000, 64000),
                    in.ConsumeIntegralInRange<byte>(0, 23), in.ConsumeIntegralInRange<byte>(0, 59));
  const std::string rule = in.ConsumeRemainingBytesAsString();
  dword transition = 1;
  const dword result = DST_ProcessRule(rule.c_str(), &transition, reference);
  fuzzCheck(result == transition);
  if (modelAccepts(rule)) {
    fuzzCheck(result >= reference && hourOf(result) < 24 && minuteOf(result) < 60);
  } else {
    fuzzCheck(result == 0);
  }
  return 0;
}
