#pragma once
// zlib's one-call decompression of a stored stream, as the archive bitmaps and sprites, the
// tile table and the packed map entries keep them.

#include <cstddef>
#include <cstdint>
#include <vector>

// Deflate turns one input byte into at most 1032 output bytes (a 258-byte match coded in two
// bits), so no stream held in `packedSize` bytes can produce more than this.
uint64_t DeflateOutputBound(uint64_t packedSize);

// Unpacks `packed` bytes into at most `unpackedSize` bytes; `out` holds what the stream
// produced. False on any zlib error, a stream yielding more than `unpackedSize` included.
bool UnpackZlibStream(const uint8_t* packed, size_t packedSize, uint32_t unpackedSize, std::vector<uint8_t>& out);
