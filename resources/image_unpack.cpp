#include "resources/image_unpack.h"

#include <zlib.h>

#include <algorithm>

namespace {
// Deflate turns one input byte into at most 1032 output bytes (a 258-byte match coded in two
// bits), so no stream can fill more than this; a header claiming more costs no memory.
uint64_t deflateOutputBound(size_t packedSize) { return static_cast<uint64_t>(packedSize) * 1032 + 1024; }
}  // namespace

bool UnpackImageStream(const uint8_t* packed, size_t packedSize, uint32_t unpackedSize, std::vector<uint8_t>& out)
{
    const uint64_t room = std::min<uint64_t>(unpackedSize, deflateOutputBound(packedSize));
    out.resize(static_cast<size_t>(room));
    // Capped or not, the result is the one a buffer of the full unpacked size gives. Given no
    // room at all, zlib quietly accepts a stream of one byte, so it gets a byte of room to
    // show that the stream holds more than nothing.
    Bytef probe = 0;
    Bytef* target = out.empty() ? &probe : out.data();
    uLongf produced = out.empty() ? 1 : static_cast<uLongf>(out.size());
    const int status = uncompress(target, &produced, packed, static_cast<uLong>(packedSize));
    if (status != Z_OK || produced > out.size()) {
        out.clear();
        return false;
    }
    out.resize(static_cast<size_t>(produced));
    return true;
}
