// The firmware's side of the compressed graphics container: checks the
// container and decodes its lh5 blocks. Bounded: a damaged container or stream
// is refused, and nothing is read or written beyond the sizes given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

/// Decodes the lh5 stream of `inSize` bytes at `in` into exactly `outSize`
/// bytes at `out`. false when the stream is damaged: a table that is not a
/// complete prefix code, a count or symbol out of range, a match reaching
/// before the start or beyond `outSize`, codes left over at the end, or the
/// stream ending early.
bool lh5Decode(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out, std::size_t outSize);

/// Decodes the container in the `size` bytes at `data` into `out` (replaced).
/// false, with the reason in `error`, when the header or a block is damaged
/// (length, CRC, version) or the pixels would pass `maxOut` bytes. The bytes
/// behind the last block are not looked at; `used` (may be null) receives the
/// container's length.
bool tfdDecode(const std::uint8_t* data, std::size_t size, std::size_t maxOut,
               std::vector<std::uint8_t>* out, std::string* error, std::size_t* used = nullptr);

}  // namespace sim
