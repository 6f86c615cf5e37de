// evlg's reading of a record area from a PC: any bytes must give a list of
// problems without a crash, a valid area no "will not load" problem, and a
// valid area must go through the duplicate pass, the table, the web event
// objects (each within its worst-case size) and XMLTV.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "capture/event_record.h"
#include "external/web_event.h"
#include "fuzz/fuzz_support.h"
#include "tools/evlg/evlg_check.h"
#include "tools/evlg/evlg_records.h"
#include "tools/evlg/evlg_render.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzReceiverOnce();
  fuzzEmptyLogs();
  const std::vector<unsigned char> bytes(data, data + size);
  const std::vector<std::string> problems = evlg::checkRecordArea(bytes.data(), bytes.size());
  const bool valid = evlgValidate(bytes.data(), bytes.size()) == kEvlgValid;
  for (const std::string& problem : problems)
    if (valid && problem.find("will not load") != std::string::npos) std::abort();
  if (!valid && problems.empty()) std::abort();

  evlg::RecordSet set;
  std::string error;
  // The span from the input's first bytes, as from a .inf header.
  dword start = 0, end = 0xFFFFFFFF;
  evlg::recordingSpan(bytes.data(), bytes.size(), &start, &end);
  if (!evlg::recordSetFromBytes(bytes, start, end, &set, &error)) {
    if (valid) std::abort();
    return 0;
  }
  set.path = "fuzz.EVLG";
  for (std::size_t i = 0; i < set.records.size(); i++) {
    std::vector<char> object(kWebEventMaxSize + 1);
    dword length = 0;
    if (!webEventObject(object.data(), static_cast<dword>(object.size()), &length, set.records[i],
                        static_cast<int>(i), i == 0, static_cast<int>(i & 1),
                        static_cast<int>(i % 3)))
      std::abort();
  }
  evlg::showTable(set, true, true, evlg::GenreChoice{});
  evlg::jsonDocument(set, true, evlg::GenreChoice{}, "2026/12/12 20:00:00");
  evlg::xmltvDocument({set}, evlg::GenreChoice{});
  return 0;
}
