// "DST.ini" and its rule texts with any bytes, any time zone and any clock:
// every conversion must give a valid time and an offset of the standard
// offset or one hour more.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "sim/flash_time.h"
#include "sim/receiver.h"
#include "sim/setup.h"
#include "support/dst.h"
#include "support/ini.h"
#include "support/time.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// Only the hour and minute parts are checked; the date part of a dword time may be anything.
bool validTime(dword time) {
  return hourOf(time) < 24 && minuteOf(time) < 60;
}

// A day from 45000 to 64000, an hour of 0 to 23 and a minute of 0 to 59, so every time fed to the
// conversions is itself valid.
dword someTime(FuzzedDataProvider& in) {
  return makeDwordTime(in.ConsumeIntegralInRange<word>(45000, 64000),
                       in.ConsumeIntegralInRange<byte>(0, 23),
                       in.ConsumeIntegralInRange<byte>(0, 59));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzReceiverInput input;
  FuzzedDataProvider in(data, size);
  sim::receiver().settings.systemType = 5;
  sim::writeFirmwareDat();
  // Offsets are minutes: the checks allow the standard offset or 60 more, one daylight-saving
  // hour.
  const int standard = in.ConsumeIntegralInRange(-900, 900);
  const int mode = in.ConsumeIntegralInRange(0, 3);
  sim::setFlashUtcOffset(standard);
  sim::setFlashDstMode(mode);
  // Seconds: a day from the same range as someTime, times 86400, plus a second within that day.
  sim::setLocalTime(static_cast<std::int64_t>(in.ConsumeIntegralInRange(45000, 64000)) * 86400 +
                    in.ConsumeIntegralInRange(0, 86399));

  const std::string rule = in.ConsumeRandomLengthString(64);
  // The preset of 1 lets the check below show that DST_ProcessRule wrote the transition it
  // returns.
  dword transition = 1;
  const dword result = DST_ProcessRule(rule.c_str(), &transition, someTime(in));
  check(result == transition && validTime(result));

  const dword rules[] = {kDSTRuleUnset, kDSTRuleFirmware, kDSTRuleEurope, kDSTRuleManual};
  const dword chosen = rules[in.ConsumeIntegralInRange(0, 3)];
  const dword utc = someTime(in);
  const dword local = someTime(in);
  // The remaining bytes become the file before DST_SetDSTRule, so the chosen rule meets the fuzzed
  // contents.
  fuzzPutFile("/mnt/hd/ProgramFiles/Settings/DST.ini", in.ConsumeRemainingBytesAsString());
  DST_SetDSTRule(chosen);

  int offset = 0;
  const dword toLocal = UTC2LocalTime(utc, &offset);
  check(validTime(toLocal));
  check(offset == standard || offset == standard + 60);
  // Set back to the standard offset so the value left by UTC2LocalTime does not carry into the
  // reverse conversion.
  offset = standard;
  const dword toUtc = LocalTime2UTC(local, &offset);
  check(validTime(toUtc));
  check(offset == standard || offset == standard + 60);
  check(INIBuffer == nullptr);  // the engine is left closed
  return 0;
}
