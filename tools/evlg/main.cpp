// evlg: the programme records of Evlogue's EVLG files and of the
// "EVLGARCHIVE" block of recordings' .inf files, on a PC. Manual:
// docs/evlg.md.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "config/genre.h"
#include "config/parental.h"
#include "external/json_date.h"
#include "tools/evlg/evlg_archive.h"
#include "tools/evlg/evlg_check.h"
#include "tools/evlg/evlg_records.h"
#include "tools/evlg/evlg_render.h"

namespace {

// Exit statuses shared by every run function and by main. runArchive also compares the archive
// functions' status against kOk and kUsage, so those functions must use the same values.
constexpr int kOk = 0;
constexpr int kBadData = 1;
constexpr int kUsage = 2;

// main prints this on standard output with status kOk only when the first argument is "--help" or
// "-h". A help flag after a command prints that command's own text instead.
const char kUsageText[] =
    "Usage: evlg COMMAND [OPTIONS] FILE...\n"
    "The programme records of EVLG files and of the \"EVLGARCHIVE\" block of .inf files.\n"
    "A FILE whose name ends in \".inf\" is read for its archive block, any other as an EVLG "
    "file.\n"
    "\n"
    "Commands:\n"
    "  show [--all] [--details] FILE...   the programmes as a table\n"
    "  json [--all] FILE                  the web front end's event objects as JSON\n"
    "  xmltv [-o OUT] [--force] FILE...   the programmes as XMLTV\n"
    "  check FILE...                      report every problem of the records\n"
    "  archive get [--force] INF OUT.EVLG the .inf's records into a new EVLG file\n"
    "  archive put [--force] INF IN.EVLG  the records into the .inf's archive block\n"
    "  archive rm INF                     remove the .inf's archive block\n"
    "\n"
    "evlg COMMAND --help explains a command. Exit status: 0 done, 1 bad or unreadable data,\n"
    "2 wrong use.\n";

// name is matched exactly against the first argument. help is printed when any later argument
// before "--" is a help flag.
struct Command {
  const char* name;
  const char* help;
};

// main accepts only these names. Each command also needs an allowed-options list and a dispatch
// line in main. Any name without its own dispatch line falls through to runArchive.
const Command kCommands[] = {
    {"show",
     "Usage: evlg show [--all] [--details] FILE...\n"
     "A table of the programmes of each FILE: start, end, duration, channel, name, genre\n"
     "and remembered start position. Records the receiver's loader discards (duplicates,\n"
     "programmes outside the recording) are left out.\n"
     "  --all      list the discarded records too, marked \"del\"\n"
     "  --details  the description and the extended text under each programme\n"},
    {"json",
     "Usage: evlg json [--all] FILE\n"
     "One JSON document holding the event objects the receiver's web front end gets for\n"
     "the recording (\"events\"), with \"content\", \"error_code\", \"archived\",\n"
     "\"timestamp\" and \"count\".\n"
     "  --all  every record, as for \"getall\"; without it the kept ones (\"getactive\")\n"},
    {"xmltv",
     "Usage: evlg xmltv [-o OUT] [--force] FILE...\n"
     "An XMLTV document of the kept programmes of all FILEs: a <channel> per service and a\n"
     "<programme> per record, times with the record's offset from UTC.\n"
     "  -o OUT   write to OUT (a new file) instead of standard output\n"
     "  --force  replace OUT when it exists\n"},
    {"check",
     "Usage: evlg check FILE...\n"
     "Checks every FILE and reports each problem on standard error (size, magic, version,\n"
     "texts without their NUL, deleted flags, times, the loader's chain). Exit status 1 when\n"
     "any FILE has a problem or cannot be read.\n"},
    {"archive",
     "Usage: evlg archive get [--force] INF OUT.EVLG\n"
     "       evlg archive put [--force] INF IN.EVLG\n"
     "       evlg archive rm INF\n"
     "get writes the records of INF's \"EVLGARCHIVE\" block to the new file OUT.EVLG (with\n"
     "--force an existing file is replaced). put stores the records of IN.EVLG (or of\n"
     "another .inf's block) as INF's block; a block already there is replaced only with\n"
     "--force, and it stays as it was when the new one cannot be written. rm removes the\n"
     "block. INF must be an existing file whose name ends in \".inf\".\n"},
};

// Prints the message with a pointer to --help and returns kUsage, so callers can write "return
// usageError(...)".
int usageError(const std::string& message) {
  std::fprintf(stderr, "evlg: %s\nTry 'evlg --help'.\n", message.c_str());
  return kUsage;
}

// Unlike usageError, this gives no hint and decides no status; callers set their own status.
void printError(const std::string& message) {
  std::fprintf(stderr, "evlg: %s\n", message.c_str());
}

bool isHelp(const std::string& arg) {
  return arg == "--help" || arg == "-h";
}

// Options and operands of one command; options may stand anywhere, "--" ends them.
struct Arguments {
  // Operands keep their order and include "-" and everything after "--".
  std::vector<std::string> operands;
  // Each flag is set only when its option is in the command's allowed list.
  bool all = false, details = false, force = false;
  // Set by "-o". When empty, runXmltv writes to standard output, so "-o ''" also means standard
  // output.
  std::string output;
};

// Each option must equal an allowed entry exactly, so "-oOUT" or "--all=1" is reported as unknown.
// A repeated flag stays true, and a repeated "-o" keeps the last name. On the first unknown option
// it returns false, and parsed may already hold earlier operands.
bool parseArguments(const std::vector<std::string>& args, const std::vector<std::string>& allowed,
                    Arguments* parsed, std::string* error) {
  bool optionsEnd = false;
  for (std::size_t i = 0; i < args.size(); i++) {
    const std::string& arg = args[i];
    // An empty argument and a lone "-" count as operands, not options.
    if (optionsEnd || arg.empty() || arg[0] != '-' || arg == "-") {
      parsed->operands.push_back(arg);
      continue;
    }
    // Only the first "--" is consumed; a later "--" becomes an operand.
    if (arg == "--") {
      optionsEnd = true;
      continue;
    }
    bool known = false;
    for (const std::string& option : allowed) known = known || option == arg;
    if (!known) {
      *error = "unknown option '" + arg + "'";
      return false;
    }
    if (arg == "--all") parsed->all = true;
    if (arg == "--details") parsed->details = true;
    if (arg == "--force") parsed->force = true;
    // The next argument is taken even if it starts with '-'. For example, "-o --force" sets output
    // to "--force" and leaves force false.
    if (arg == "-o") {
      if (i + 1 >= args.size()) {
        *error = "-o needs a file name";
        return false;
      }
      parsed->output = args[++i];
    }
  }
  return true;
}

// Each FILE is loaded on its own. A failing file is reported and skipped while the others are
// still printed, and the exit status is 1 if any failed.
int runShow(const Arguments& a) {
  if (a.operands.empty()) return usageError("show needs at least one FILE");
  int status = kOk;
  bool firstOutput = true;
  for (const std::string& path : a.operands) {
    evlg::RecordSet set;
    std::string error;
    if (!evlg::loadRecordSet(path, &set, &error)) {
      printError(path + ": " + error);
      status = kBadData;
      continue;
    }
    // The blank separator goes only between printed tables, so a failed first file leaves no
    // leading blank line.
    if (!firstOutput) std::fputs("\n", stdout);
    firstOutput = false;
    std::fputs(evlg::showTable(set, a.all, a.details, evlg::GenreChoice{}).c_str(), stdout);
  }
  return status;
}

// Unlike show, json takes exactly one FILE and stops with kBadData at the first load failure,
// printing nothing on standard output.
int runJson(const Arguments& a) {
  if (a.operands.size() != 1) return usageError("json needs exactly one FILE");
  evlg::RecordSet set;
  std::string error;
  if (!evlg::loadRecordSet(a.operands[0], &set, &error)) {
    printError(a.operands[0] + ": " + error);
    return kBadData;
  }
  // The timestamp is made once here and passed in as the document's "timestamp" value.
  const std::string timestamp = ToppyDateToJSON(0, 0);
  std::fputs(evlg::jsonDocument(set, a.all, evlg::GenreChoice{}, timestamp).c_str(), stdout);
  return kOk;
}

// Writes `text` to the new file `path` (an existing one only with `force`).
int writeOutput(const std::string& path, const std::string& text, bool force) {
  // The error_code overload of exists does not throw; on error it yields false, and open below
  // still decides.
  std::error_code ec;
  if (std::filesystem::exists(path, ec) && !force) {
    printError(path + ": exists; give --force to replace it");
    return kBadData;
  }
  // Without force, O_EXCL makes open fail if the file appeared after the exists check. With force,
  // O_TRUNC empties an existing file. The 0644 mode is reduced by the process umask.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | (force ? O_TRUNC : O_EXCL), 0644);
  if (fd < 0) {
    printError(path + ": cannot be created (" + std::strerror(errno) + ")");
    return kBadData;
  }
  std::size_t done = 0;
  // write may accept fewer bytes than asked. For example, 10000 bytes written 4096 at a time
  // resume at offset 4096, then 8192. EINTR is retried, and any other error or a zero write stops
  // the loop.
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  // A short count means the loop stopped early; only this case is reported as a write failure.
  if (done != text.size()) {
    printError(path + ": cannot be written");
    return kBadData;
  }
  return kOk;
}

// All FILEs go into one XMLTV document, so every set is loaded before any output.
int runXmltv(const Arguments& a) {
  if (a.operands.empty()) return usageError("xmltv needs at least one FILE");
  std::vector<evlg::RecordSet> sets;
  int status = kOk;
  for (const std::string& path : a.operands) {
    evlg::RecordSet set;
    std::string error;
    if (!evlg::loadRecordSet(path, &set, &error)) {
      printError(path + ": " + error);
      status = kBadData;
      continue;
    }
    sets.push_back(std::move(set));
  }
  // When -o is given, no file is created at all if any input failed.
  if (status != kOk) return status;  // no half document
  const std::string document = evlg::xmltvDocument(sets, evlg::GenreChoice{});
  // Writing to standard output ignores --force.
  if (a.output.empty()) {
    std::fputs(document.c_str(), stdout);
    return kOk;
  }
  return writeOutput(a.output, document, a.force);
}

// check reads the raw record bytes rather than a loaded record set. archived tells whether the
// bytes came from a .inf's block.
int runCheck(const Arguments& a) {
  if (a.operands.empty()) return usageError("check needs at least one FILE");
  int status = kOk;
  for (const std::string& path : a.operands) {
    std::vector<unsigned char> bytes;
    bool archived = false;
    std::string error;
    if (!evlg::readRecordBytes(path, &bytes, &archived, &error)) {
      printError(path + ": " + error);
      status = kBadData;
      continue;
    }
    const std::vector<std::string> problems = evlg::checkRecordArea(bytes.data(), bytes.size());
    for (const std::string& problem : problems) printError(path + ": " + problem);
    if (!problems.empty()) {
      status = kBadData;
      continue;
    }
    // The record count is the area size divided by kEvlgRecordSize, using integer division.
    const std::size_t count = bytes.size() / kEvlgRecordSize;
    std::printf("%s: %zu records, no problems%s\n", path.c_str(), count,
                archived ? " (the .inf's archive block)" : "");
  }
  return status;
}

// The action is the first operand. Options are parsed before it, so "archive --force get INF OUT"
// is accepted as well.
int runArchive(const Arguments& a) {
  if (a.operands.empty()) return usageError("archive needs get, put or rm");
  const std::string& action = a.operands[0];
  evlg::ArchiveResult result;
  if (action == "get" || action == "put") {
    if (a.operands.size() != 3) return usageError("archive " + action + " needs INF and a FILE");
    // Both actions take INF first; the second operand is the EVLG output for get and the input for
    // put.
    result = action == "get" ? evlg::archiveGet(a.operands[1], a.operands[2], a.force)
                             : evlg::archivePut(a.operands[1], a.operands[2], a.force);
  } else if (action == "rm") {
    // rm rejects --force even though parsing allowed it for archive.
    if (a.operands.size() != 2 || a.force) return usageError("archive rm takes INF alone");
    result = evlg::archiveRemove(a.operands[1]);
  } else {
    return usageError("unknown archive action '" + action + "'");
  }
  // A kUsage result is shown with the --help hint. Other failures print their message, and every
  // status is returned unchanged.
  if (result.status == kUsage) return usageError(result.message);
  if (result.status != kOk) printError(result.message);
  return result.status;
}

}  // namespace

// Flow: general help, then command lookup, then command help, then text reset, option parsing and
// dispatch.
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return usageError("no command given");
  if (isHelp(args[0])) {
    std::fputs(kUsageText, stdout);
    return kOk;
  }
  const std::string& command = args[0];
  const Command* found = nullptr;
  // There is no break; with distinct names in the table, the last match is the only match.
  for (const Command& c : kCommands)
    if (command == c.name) found = &c;
  if (found == nullptr) return usageError("unknown command '" + command + "'");
  std::vector<std::string> rest(args.begin() + 1, args.end());
  // Help is scanned for before options are parsed, so "show --bogus --help" prints help rather
  // than an error. The scan stops at "--", so an operand "--help" after it is a file name.
  for (const std::string& arg : rest) {
    if (arg == "--") break;
    if (isHelp(arg)) {
      std::fputs(found->help, stdout);
      return kOk;
    }
  }
  // The built-in English genre and parental texts.
  resetGenre();
  // Both resets run before every command, including check and archive.
  resetParental();
  Arguments parsed;
  std::string error;
  // check has no entry below, so its list stays empty and any option is unknown for it.
  std::vector<std::string> allowed;
  if (command == "show") allowed = {"--all", "--details"};
  if (command == "json") allowed = {"--all"};
  if (command == "xmltv") allowed = {"-o", "--force"};
  if (command == "archive") allowed = {"--force"};
  if (!parseArguments(rest, allowed, &parsed, &error)) return usageError(error);
  if (command == "show") return runShow(parsed);
  if (command == "json") return runJson(parsed);
  if (command == "xmltv") return runXmltv(parsed);
  if (command == "check") return runCheck(parsed);
  // found is non-null and the other four names returned above, so only "archive" reaches this
  // line.
  return runArchive(parsed);
}
