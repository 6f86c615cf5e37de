// Arbitrary bytes as a path through the path typing, every conversion, the
// file-name splitting and the file-name filter. Every output buffer is a heap
// block of exactly the size the functions promise to respect, so a write past
// it is caught; it also stops on a broken promise: a result that does not
// end inside its buffer or an index outside 0-9.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "sim/tap_table.h"
#include "support/charset.h"
#include "support/filenames.h"
#include "support/paths.h"

namespace {

void require(bool promise) {
  if (!promise) std::abort();
}

char* block(std::size_t size) {
  return static_cast<char*>(std::malloc(size));
}

bool endsInside(const char* text, std::size_t size) {
  return std::memchr(text, '\0', size) != nullptr;
}

// Current directories the paths are seen from: the usual, the root, and one
// as long as a saved directory can be.
const std::string& currentDirFor(std::uint8_t knob) {
  static const std::string dirs[] = {"/ProgramFiles", "/", "/DataFiles/" + std::string(188, 'd')};
  return dirs[knob % 3];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzReceiverOnce();
  if (size < 1) return 0;
  sim::setCurrentDir(currentDirFor(data[0]));
  // The path: the rest of the input, NUL-terminated, and, like a name read
  // from a fixed field, zero-filled behind it (a three-byte selector).
  const std::size_t pathSize = size - 1 + 3;
  char* path = static_cast<char*>(std::calloc(pathSize, 1));
  std::memcpy(path, data + 1, size - 1);

  const int type = GetPathType(path);
  require(type >= PATH_NAME && type <= PATH_LINUX_FILE);
  for (int wanted = PATH_NAME; wanted <= PATH_LINUX_FILE; wanted++) {
    char* out = block(kPathSize);
    ConvertPathType(path, out, wanted);
    require(endsInside(out, kPathSize));
    std::free(out);
  }

  char* directory = block(kPathSize);
  char* base = block(kPathSize);
  char* extension = block(kPathSize);
  directory[0] = base[0] = extension[0] = '\0';
  int index = -1, isRec = -1, isDeleted = -1;
  SeparateFileNameComponents(path, directory, base, extension, &index, &isRec, &isDeleted);
  if (path[0] != '\0') {
    require(endsInside(directory, kPathSize) && endsInside(base, kPathSize) &&
            endsInside(extension, kPathSize));
    require(index >= 0 && index <= 9 && (isRec == 0 || isRec == 1) &&
            (isDeleted == 0 || isDeleted == 1));
  }
  std::free(directory);
  std::free(base);
  std::free(extension);

  char* name = block(pathSize);
  std::memcpy(name, path, pathSize);
  MakeValidFileName(name, kLegalNoControl);
  require(std::strlen(name) <= std::strlen(path));
  std::free(name);

  std::free(path);
  return 0;
}
