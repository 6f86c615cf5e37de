// TAP_Hdd_* file services: paths relative to the running plug-in's current
// directory on the simulated disk.
#include "sim/fw_files.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <vector>

#include "platform/tap_api.h"
#include "sim/arena.h"
#include "sim/disk.h"
#include "sim/faults.h"
#include "sim/receiver.h"
#include "sim/tap_table.h"

namespace fs = std::filesystem;

namespace sim {
namespace {

// One firmware file handle's host descriptor and the two arena blocks that are freed along with
// the handle.
struct OpenFile {
  int fd;
  char* absolutePath;  // arena copy, reachable from the handle
  TYPE_FileInner* inner;
};
// Keyed by the arena handle given to the plug-in; a handle not in the map, whether closed or never
// opened here, makes the file calls return 0 or do nothing.
std::map<TYPE_File*, OpenFile> openFiles;

// A snapshot made by FindFirst: sorted names, the index of the next one to hand out, and the
// firmware folder they came from.
struct Search {
  std::vector<std::string> names;
  std::size_t next;
  std::string dir;
};
std::map<dword, Search> searches;
// Starts at 1, so a zeroed entry (search 0) never names a live search.
dword nextSearch = 1;

// With chdirSuccess nonzero, failure is 0; with chdirSuccess 0, success is 0 and failure -1, so
// the two results never coincide.
int failureValue() {
  return receiver().settings.chdirSuccess != 0 ? 0 : -1;
}

TYPE_File* openHandle(const std::string& name, int flags) {
  const std::string fw = firmwarePath(name);
  const std::string host = hostOfFirmwarePath(fw);
  struct stat s {};
  // A folder is refused before the open is counted, so it never uses up an armed open fault.
  if (::stat(host.c_str(), &s) == 0 && S_ISDIR(s.st_mode)) return nullptr;
  // The firmware's files reach the same disk as the system library's: their
  // opens and writes are counted, and fail, with those.
  Fault fault;
  if (sysCallFails(SysCall::Open, host, &fault)) {
    if (fault.powerCut) powerCut(SysCall::Open, host);
    return nullptr;
  }
  // Mode 0666 applies only with O_CREAT, as TAP_Hdd_Create passes it.
  const int fd = ::open(host.c_str(), flags, 0666);
  if (fd < 0) return nullptr;
  inodeOf(host);
  auto* file = static_cast<TYPE_File*>(arenaAlloc(sizeof(TYPE_File)));
  auto* inner = static_cast<TYPE_FileInner*>(arenaAlloc(sizeof(TYPE_FileInner)));
  // The handle carries the path in its Linux form, under /mnt/hd, not the host path.
  const std::string linuxPath = "/mnt/hd" + fw;
  auto* path = static_cast<char*>(arenaAlloc(linuxPath.size() + 1));
  std::memcpy(path, linuxPath.c_str(), linuxPath.size() + 1);
  inner->absolutePath = ptrToWord(path);
  file->inner = ptrToWord(inner);
  file->handle = static_cast<dword>(fd);
  std::strncpy(file->name, name.c_str(), sizeof file->name - 1);
  openFiles[file] = OpenFile{fd, path, inner};
  // Called after the insert, so the peak includes this handle.
  noteOpenFilesNow();
  return file;
}

OpenFile* find(TYPE_File* file) {
  auto it = openFiles.find(file);
  return it == openFiles.end() ? nullptr : &it->second;
}

void fillEntry(TYPE_FolderEntry* entry, const Search& search, const std::string& name) {
  std::memset(entry->name, 0, sizeof entry->name);
  std::strncpy(entry->name, name.c_str(), sizeof entry->name - 1);
  struct stat s {};
  // stat's result is not checked: a name gone since FindFirst leaves `s` zeroed and shows as a
  // normal file of size 0.
  const std::string host =
      hostOfFirmwarePath(search.dir == "/" ? "/" + name : search.dir + "/" + name);
  ::stat(host.c_str(), &s);
  entry->attr = S_ISDIR(s.st_mode) ? ATTR_FOLDER : ATTR_NORMAL;
  entry->sizeLow = static_cast<dword>(s.st_size);
  entry->sizeHigh = static_cast<dword>(static_cast<std::uint64_t>(s.st_size) >> 32);
}

}  // namespace

std::string firmwarePath(const std::string& name) {
  // A relative name is joined to the current folder; empty and "." parts are dropped and ".."
  // removes the part before it. From "/a/x", "../b/./c" gives "/a/b/c", and ".." at the root stays
  // "/".
  std::string full = !name.empty() && name[0] == '/' ? name : currentDir() + "/" + name;
  std::vector<std::string> parts;
  std::size_t start = 0;
  // <= lets the part after the last slash be read; start then passes the end.
  while (start <= full.size()) {
    std::size_t end = full.find('/', start);
    if (end == std::string::npos) end = full.size();
    const std::string part = full.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string out;
  for (const auto& part : parts) out += "/" + part;
  return out.empty() ? "/" : out;
}

std::string hostOfFirmwarePath(const std::string& fwPath) {
  // The root maps to the disk folder itself, with no trailing slash.
  return fwPath == "/" ? receiver().diskDir : receiver().diskDir + fwPath;
}

std::size_t openFirmwareFiles() {
  return openFiles.size();
}

void closeAllFiles() {
  for (auto& [file, open] : openFiles) {
    ::close(open.fd);
    arenaFree(open.absolutePath);
    arenaFree(open.inner);
    arenaFree(file);
  }
  openFiles.clear();
  // Searches are dropped too, so FindNext on an older entry returns 0.
  searches.clear();
}

}  // namespace sim

using namespace sim;

extern "C" {

int TAP_Hdd_ChangeDir(const char* dir) {
  if (dir == nullptr) return failureValue();
  const std::string fw = firmwarePath(dir);
  struct stat s {};
  if (::stat(hostOfFirmwarePath(fw).c_str(), &s) != 0 || !S_ISDIR(s.st_mode)) return failureValue();
  setCurrentDir(fw);
  return receiver().settings.chdirSuccess;
}

TYPE_File* TAP_Hdd_Create(const char* name, byte attr) {
  if (name == nullptr || name[0] == '\0') return nullptr;
  // Either folder attribute only makes the folder and returns null, whether mkdir succeeded or
  // not.
  if (attr == ATTR_FOLDER || attr == ATTR_FOLDER_CREATE) {
    const std::string host = hostOfFirmwarePath(firmwarePath(name));
    if (::mkdir(host.c_str(), 0777) == 0) inodeOf(host);
    return nullptr;
  }
  return openHandle(name, O_RDWR | O_CREAT | O_TRUNC);
}

int TAP_Hdd_Delete(const char* name) {
  if (name == nullptr) return -1;
  const std::string host = hostOfFirmwarePath(firmwarePath(name));
  forgetInode(host);
  std::error_code ec;
  // fs::remove deletes a file or an empty folder; a folder with contents gives -1.
  return fs::remove(host, ec) ? 0 : -1;
}

int TAP_Hdd_Exist(const char* name) {
  if (name == nullptr || name[0] == '\0') return 0;
  struct stat s {};
  return ::stat(hostOfFirmwarePath(firmwarePath(name)).c_str(), &s) == 0 ? 1 : 0;
}

TYPE_File* TAP_Hdd_Fopen(const char* name) {
  if (name == nullptr || name[0] == '\0') return nullptr;
  return openHandle(name, O_RDWR);
}

dword TAP_Hdd_Fread(void* buf, dword blksize, dword blk, TYPE_File* file) {
  OpenFile* open = find(file);
  if (open == nullptr || buf == nullptr || blksize == 0) return 0;
  // Multiplied in 64 bits so a large block count cannot wrap; reads repeat until the request is
  // filled or a read returns nothing.
  const std::uint64_t want = static_cast<std::uint64_t>(blksize) * blk;
  std::uint64_t got = 0;
  while (got < want) {
    const ssize_t n = ::read(open->fd, static_cast<char*>(buf) + got, want - got);
    if (n <= 0) break;
    got += static_cast<std::uint64_t>(n);
  }
  // Only whole blocks count: 250 bytes read with blksize 100 return 2, though the file position
  // moved past all 250.
  return static_cast<dword>(got / blksize);
}

dword TAP_Hdd_Fwrite(const void* buf, dword blksize, dword blk, TYPE_File* file) {
  OpenFile* open = find(file);
  if (open == nullptr || buf == nullptr || blksize == 0) return 0;
  std::uint64_t want = static_cast<std::uint64_t>(blksize) * blk;
  Fault fault;
  // One fault check per call, before any byte is written.
  if (sysCallFails(SysCall::Write, open->absolutePath, &fault)) {
    if (fault.powerCut) {
      // With cutFraction 0.5, a request for 1000 bytes puts 500 on the disk before the process
      // dies.
      const auto part = static_cast<std::uint64_t>(static_cast<double>(want) * fault.cutFraction);
      if (part > 0) (void)!::write(open->fd, buf, part);
      powerCut(SysCall::Write, open->absolutePath);
    }
    if (!fault.shortWrite) return 0;
    // A short write keeps half: blksize 10 and blk 3 ask for 30 bytes, write 15 and return 1
    // block.
    want /= 2;
  }
  std::uint64_t done = 0;
  while (done < want) {
    const ssize_t n = ::write(open->fd, static_cast<const char*>(buf) + done, want - done);
    if (n <= 0) break;
    done += static_cast<std::uint64_t>(n);
  }
  return static_cast<dword>(done / blksize);
}

dword TAP_Hdd_Fseek(TYPE_File* file, long pos, long where) {
  OpenFile* open = find(file);
  if (open == nullptr) return 0;
  const off_t at = ::lseek(open->fd, pos, static_cast<int>(where));
  // A failed seek returns 0, the same as a seek to the start.
  return at < 0 ? 0 : static_cast<dword>(at);
}

dword TAP_Hdd_Ftell(TYPE_File* file) {
  OpenFile* open = find(file);
  if (open == nullptr) return 0;
  return static_cast<dword>(::lseek(open->fd, 0, SEEK_CUR));
}

dword TAP_Hdd_Flen(TYPE_File* file) {
  OpenFile* open = find(file);
  struct stat s {};
  if (open == nullptr || ::fstat(open->fd, &s) != 0) return 0;
  return static_cast<dword>(s.st_size);
}

void TAP_Hdd_Fclose(TYPE_File* file) {
  OpenFile* open = find(file);
  if (open == nullptr) return;
  ::close(open->fd);
  // `open` points into the map element, so its fields are used before the erase.
  arenaFree(open->absolutePath);
  arenaFree(open->inner);
  openFiles.erase(file);
  arenaFree(file);
}

dword TAP_Hdd_FindFirst(TYPE_FolderEntry* entry, const char* extension) {
  if (entry == nullptr) return 0;
  // Lists the current folder as it is now; later changes to it do not reach this search.
  Search search{{}, 0, firmwarePath(".")};
  const std::string ext = extension != nullptr ? extension : "";
  std::error_code ec;
  for (const auto& item : fs::directory_iterator(hostOfFirmwarePath(search.dir), ec)) {
    const std::string name = item.path().filename().string();
    // An empty or "*" extension takes every name, folders included; otherwise the name must end in
    // it, case ignored, so ".rec" matches "A.REC".
    if (ext.empty() || ext == "*" ||
        (name.size() >= ext.size() &&
         strcasecmp(name.c_str() + name.size() - ext.size(), ext.c_str()) == 0))
      search.names.push_back(name);
  }
  std::sort(search.names.begin(), search.names.end());
  std::memset(entry, 0, sizeof *entry);
  if (search.names.empty()) return 0;
  // Returns the number of matches, with the first already filled into `entry`.
  const dword count = static_cast<dword>(search.names.size());
  fillEntry(entry, search, search.names[0]);
  search.next = 1;
  entry->search = nextSearch;
  searches[nextSearch++] = std::move(search);
  return count;
}

dword TAP_Hdd_FindNext(TYPE_FolderEntry* entry) {
  if (entry == nullptr) return 0;
  auto it = searches.find(entry->search);
  if (it == searches.end()) return 0;
  Search& search = it->second;
  // A used-up search is erased, and later calls with the same entry return 0.
  if (search.next >= search.names.size()) {
    searches.erase(it);
    return 0;
  }
  fillEntry(entry, search, search.names[search.next++]);
  // Each further entry returns the configured findNextAnswer, not a count of names left.
  return receiver().settings.findNextAnswer;
}

}  // extern "C"
