/*
 * Packs a byte vector into one complete zlib stream with compress2.
 */
#include "tests/support/zlib_pack.h"

#include <zlib.h>

#include <stdexcept>

std::vector<uint8_t> PackZlib(const std::vector<uint8_t>& bytes, int level)
{
    // This is the worst-case size, so compress2 always has room; the vector is trimmed afterwards.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::vector<uint8_t> out(size);
    if (compress2(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), level) != Z_OK)
        throw std::runtime_error("compress2 failed");
    out.resize(size);
    return out;
}
