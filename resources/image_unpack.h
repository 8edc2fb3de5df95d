#pragma once
// zlib's one-call decompression of an image's stored stream, as the archive bitmaps and
// sprites keep them.

#include <cstddef>
#include <cstdint>
#include <vector>

// Unpacks `packed` bytes into at most `unpackedSize` bytes; `out` holds what the stream
// produced. False on any zlib error, a stream yielding more than `unpackedSize` included.
bool UnpackImageStream(const uint8_t* packed, size_t packedSize, uint32_t unpackedSize, std::vector<uint8_t>& out);
