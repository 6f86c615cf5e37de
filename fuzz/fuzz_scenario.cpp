// Scenario files are the simulator's input: any text must run or stop with a
// message naming the line, never crash. The fuzz build's Evlogue.tap, beside
// this program, is loaded as evlogue-sim loads it, so steps that drive the
// plug-in (keys, events, time, recordings, requests) run too. Inputs stay
// short and a budget of events keeps one input to milliseconds. The receiver
// of the output folder is switched on afresh after every input (its fonts and
// folders stay; the files the plug-in left open are closed, and the process
// must not gather descriptors), and screenshot steps are checked but draw
// nothing.
//
// The fuzzer keeps coverage counters inside every module it has seen, so the
// plug-in file must never be unmapped: this program holds it loaded for its
// whole life (every load of a run gets the same module) and puts the
// plug-in's state back to a fresh load's through the plug-in's own reset,
// found in the file's symbol table, after every load.
#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "sim/plugin.h"
#include "sim/scenario.h"
#include "sim/setup.h"

namespace {

constexpr std::size_t kLongestScenario = 4096;
constexpr long long kEventBudget = 2000;
constexpr char kResetSymbol[] = "_Z11resetPluginv";  // resetPlugin()

// Descriptors that inputs may leave open for good (caches opened once).
constexpr std::size_t kDescriptorSlack = 64;

// The process's open descriptors.
std::size_t openDescriptors() {
  std::size_t n = 0;
  std::error_code ec;
  for (std::filesystem::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end;
       it.increment(ec))
    n++;
  return n;
}

[[noreturn]] void die(const std::string& message) {
  std::fprintf(stderr, "fuzz_scenario: %s\n", message.c_str());
  std::abort();
}

// The offset of a function in the file's symbol table; 0 when it has none.
std::uint64_t symbolOffset(const std::string& file, const char* name) {
  std::ifstream in(file, std::ios::binary);
  const std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Elf64_Ehdr header;
  if (image.size() < sizeof header) return 0;
  std::memcpy(&header, image.data(), sizeof header);
  if (header.e_shoff + std::uint64_t{header.e_shnum} * sizeof(Elf64_Shdr) > image.size()) return 0;
  auto section = [&](std::size_t i) {
    Elf64_Shdr s;
    std::memcpy(&s, image.data() + header.e_shoff + i * sizeof s, sizeof s);
    return s;
  };
  for (std::size_t i = 0; i < header.e_shnum; i++) {
    const Elf64_Shdr symtab = section(i);
    if (symtab.sh_type != SHT_SYMTAB || symtab.sh_link >= header.e_shnum) continue;
    const Elf64_Shdr strtab = section(symtab.sh_link);
    if (symtab.sh_offset + symtab.sh_size > image.size() ||
        strtab.sh_offset + strtab.sh_size > image.size())
      return 0;
    for (std::uint64_t at = 0; at + sizeof(Elf64_Sym) <= symtab.sh_size; at += sizeof(Elf64_Sym)) {
      Elf64_Sym sym;
      std::memcpy(&sym, image.data() + symtab.sh_offset + at, sizeof sym);
      if (sym.st_name < strtab.sh_size && sym.st_value != 0 &&
          std::strcmp(image.c_str() + strtab.sh_offset + sym.st_name, name) == 0)
        return sym.st_value;
    }
  }
  return 0;
}

using Reset = void (*)();

struct HeldPlugin {
  std::string path;
  Reset reset = nullptr;
};

// Loads the plug-in file beside this program for good; it must load (a
// refusal is a fault of the build) and have its reset.
HeldPlugin holdPlugin() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  HeldPlugin held{(self.parent_path() / "Evlogue.tap").string()};
  sim::PluginFile file;
  std::string error;
  if (!sim::openPluginFile(held.path, &file, &error)) die(error);
  link_map* map = nullptr;
  const std::uint64_t offset = symbolOffset(held.path, kResetSymbol);
  if (dlinfo(file.handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr || offset == 0)
    die(held.path + " has no resetPlugin in its symbol table");
  held.reset = reinterpret_cast<Reset>(map->l_addr + offset);
  return held;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kLongestScenario) return 0;
  static const std::string out = "fuzz-scenario-" + std::to_string(getpid());
  static const HeldPlugin plugin = holdPlugin();
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::ostringstream messages;
  sim::ScenarioOptions options{out, plugin.path};
  options.eventBudget = kEventBudget;
  options.afterLoad = plugin.reset;
  options.reuseReceiver = true;  // the output folder and its fonts stay from input to input
  options.receiverFresh = true;  // switched on afresh at the end of the input before
  options.screenshots = false;   // the PNG coding is not the scenario's parsing
  bool ran = false;              // the run got as far as the receiver
  options.outputMade = &ran;
  const sim::ScenarioResult result = sim::runScenario(text, "fuzz.scn", options, messages);
  if (result != sim::kScenarioPassed && messages.str().empty()) std::abort();
  // The restart gives back what the input took, within the input's own run:
  // libFuzzer runs an input again to look for a leak when it ends holding
  // more heap blocks than it began with.
  std::string error;
  if (ran && !sim::restartReceiverFolder(&error)) die(error);
  // The restart also closes what the input left open. A descriptor kept from
  // every few hundred inputs runs the process out of them within minutes,
  // and from then on every file call of the receiver fails.
  static const std::size_t firstCount = openDescriptors();
  if (openDescriptors() > firstCount + kDescriptorSlack)
    die("the process holds " + std::to_string(openDescriptors()) + " descriptors, " +
        std::to_string(firstCount) + " after the first input");
  return 0;
}
