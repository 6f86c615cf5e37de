// The checks of `evlg check`: everything a reader relies on in a record area,
// one message per problem. Works on any bytes, damaged or hostile.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace evlg {

/// The problems of the record area `data` (`size` bytes: an EVLG file or an
/// archive block), in file order; empty when there are none. Beyond the
/// loader's validation it looks at every whole record: the magic, the
/// version, the text fields' terminating NUL and zero bytes after it, the
/// reserved bytes, the deleted flag, the times, and in a processed area the
/// chain of kept records.
std::vector<std::string> checkRecordArea(const unsigned char* data, std::size_t size);

}  // namespace evlg
