// The file-name functions with names from the input, among files the input
// lays out: taking a name apart, making it unique, renaming a recording with
// its companion files, and repairing a name the receiver cannot show. No
// result may run past its buffer; a unique name must be free, stay in its
// folder and keep the end of the name (extension, companion suffix, ".del");
// a rename or repair never loses, overwrites or moves out a file.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "fuzz/fuzz_reader.h"
#include "fuzz/fuzz_support.h"
#include "sim/disk.h"
#include "support/filenames.h"
#include "support/files.h"
#include "support/paths.h"

namespace {

constexpr char kFolder[] = "/DataFiles/";
constexpr char kLinuxFolder[] = "/mnt/hd/DataFiles/";
constexpr int kMostFiles = 8;

void check(bool ok) {
  if (!ok) std::abort();
}

// A name that is a single entry of its folder.
bool plainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// Every file on the disk but the fonts and the logs beside the recordings'
// folder, as host paths.
std::set<std::string> diskFiles() {
  namespace fs = std::filesystem;
  std::set<std::string> files;
  std::error_code ec;
  const std::string fonts = sim::hostPath("/mnt/hd/ProgramFiles/Settings/Fonts");
  const std::string recordings = sim::hostPath(kLinuxFolder);
  for (const auto& item : fs::recursive_directory_iterator(sim::hostPath("/mnt/hd"), ec))
    if (!item.is_directory(ec) && item.path().string().rfind(fonts, 0) != 0 &&
        (item.path().string().rfind(recordings, 0) == 0 || item.path().extension() != ".log"))
      files.insert(item.path().string());
  return files;
}

// A path buffer of exactly kPathSize bytes, so that the sanitizer sees an overrun.
std::vector<char> pathBuffer(const std::string& path) {
  std::vector<char> buffer(kPathSize, '\0');
  std::memcpy(buffer.data(), path.data(), path.size() < kPathSize ? path.size() : kPathSize - 1);
  return buffer;
}

bool terminated(const std::vector<char>& buffer) {
  return std::memchr(buffer.data(), '\0', buffer.size()) != nullptr;
}

std::string folderOf(const std::string& path) {
  return path.substr(0, path.rfind('/') + 1);
}

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The end of a name that its unique form keeps: its extension, a recording
// companion's ".inf" or ".nav", and ".del" ("Film-2.rec.inf.del" gives
// ".rec.inf.del"). The unique form may read differently before that end: an
// index in front of the extension goes ("A.rec-1.inf" gives "A.rec.inf").
std::string keptEnd(const std::string& path) {
  std::string name = path.substr(path.rfind('/') + 1), kind;
  if (endsWith(name, ".del")) {
    kind = ".del";
    name.resize(name.size() - 4);
  }
  for (const char* companion : {".rec.inf", ".mpg.inf", ".rec.nav", ".mpg.nav"})
    if (endsWith(name, companion)) {
      kind = name.substr(name.size() - 4) + kind;
      name.resize(name.size() - 4);
      break;
    }
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? kind : name.substr(dot) + kind;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzReceiverInput input;
  FuzzReader in{data, size};
  const int files = in.byte() % (kMostFiles + 1);
  for (int i = 0; i < files; i++) {
    const std::string name = in.take(static_cast<std::size_t>(in.byte())).c_str();
    if (plainName(name)) fuzzPutFile(kLinuxFolder + name, "x");
  }
  const int operation = in.byte() % 4;
  const char* folder = in.byte() % 2 == 0 ? kFolder : kLinuxFolder;
  const std::string firstName = in.take(static_cast<std::size_t>(in.byte())).c_str();
  const std::string secondName = in.take(static_cast<std::size_t>(in.byte())).c_str();
  const std::string first = folder + firstName;
  const std::string second = folder + secondName;

  switch (operation) {
    case 0: {
      std::vector<char> directory(kPathSize), base(kPathSize), extension(kPathSize);
      int index = -1, isRec = -1, isDeleted = -1;
      SeparateFileNameComponents(first.c_str(), directory.data(), base.data(), extension.data(),
                                 &index, &isRec, &isDeleted);
      check(terminated(directory) && terminated(base) && terminated(extension));
      check(index >= 0 && index <= 9 && (isRec == 0 || isRec == 1) &&
            (isDeleted == 0 || isDeleted == 1));
      check(first.rfind(directory.data(), 0) == 0);
      break;
    }
    case 1: {
      std::vector<char> path = pathBuffer(first);
      const std::string before = path.data();
      if (MakeUniqueFileName(path.data()) == 1) {
        check(terminated(path) && !HDD_Exist(path.data()));
        check(folderOf(path.data()) == folderOf(before) && endsWith(path.data(), keptEnd(before)));
      } else {
        check(before == path.data());
      }
      break;
    }
    case 2:
    case 3: {
      // Callers hand these functions names within a folder; what a ".." would
      // reach is theirs to refuse.
      if (!plainName(firstName) || (operation == 2 && !plainName(secondName))) break;
      const std::set<std::string> before = diskFiles();
      if (operation == 2) {
        HDD_Rename(first.c_str(), second.c_str());
      } else {
        std::vector<char> path = pathBuffer(first);
        const std::string was = path.data();
        if (FixInvalidFileName(path.data()) == 1)
          check(terminated(path) && HDD_Exist(path.data()) &&
                folderOf(path.data()) == folderOf(was));
        else
          check(was == path.data());
      }
      // As many files as before, all still in the recordings' folder.
      const std::set<std::string> after = diskFiles();
      check(after.size() == before.size());
      const std::string recordings = sim::hostPath(kLinuxFolder);
      for (const std::string& file : after)
        check(file.rfind(recordings, 0) == 0 || before.count(file) == 1);
      break;
    }
  }
  return 0;
}
