#include "resources/zlib_unpack.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace {

// The first buffer: what a typical stream needs, so most unpack without growing.
constexpr uint64_t kFirstRoom = 64 * 1024;

// Ends the inflate state whichever way the unpack leaves.
struct Inflater {
    z_stream stream = {};
    bool ready = false;
    Inflater() { ready = inflateInit(&stream) == Z_OK; }
    ~Inflater()
    {
        if (ready)
            inflateEnd(&stream);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
};

}  // namespace

uint64_t DeflateOutputBound(uint64_t packedSize)
{
    constexpr uint64_t kRatio = 1032;
    constexpr uint64_t kSlack = 1024;
    return packedSize > (UINT64_MAX - kSlack) / kRatio ? UINT64_MAX : packedSize * kRatio + kSlack;
}

bool UnpackZlibStream(const uint8_t* packed, size_t packedSize, uint32_t unpackedSize, std::vector<uint8_t>& out)
{
    out.clear();
    Inflater inflater;
    if (!inflater.ready || packedSize > UINT_MAX)
        return false;
    z_stream& z = inflater.stream;
    z.next_in = const_cast<Bytef*>(packed);  // zlib never writes its input
    z.avail_in = static_cast<uInt>(packedSize);

    // The result is the one a buffer of the full unpacked size gives, but the buffer grows
    // only with what the stream really produces: a header claiming gigabytes costs nothing.
    const uint64_t limit = std::min<uint64_t>(unpackedSize, DeflateOutputBound(packedSize));
    uint64_t room = std::min(limit, std::max<uint64_t>(kFirstRoom, uint64_t{4} * packedSize));
    size_t produced = 0;
    for (;;) {
        out.resize(static_cast<size_t>(room));
        // zlib refuses a null output even with no room; an empty stream still needs its header read.
        Bytef none = 0;
        z.next_out = room > produced ? out.data() + produced : &none;
        z.avail_out = static_cast<uInt>(std::min<uint64_t>(room - produced, UINT_MAX));
        const size_t before = z.avail_out;
        const int status = inflate(&z, Z_NO_FLUSH);
        produced += before - z.avail_out;
        if (status == Z_STREAM_END)
            break;
        if (status != Z_OK && status != Z_BUF_ERROR) {
            out.clear();
            return false;
        }
        if (z.avail_out != 0) {  // input used up before the stream's end
            out.clear();
            return false;
        }
        if (room == limit) {
            // Full: the stream may still end without another byte; one more byte is too many.
            Bytef probe = 0;
            z.next_out = &probe;
            z.avail_out = 1;
            if (inflate(&z, Z_NO_FLUSH) != Z_STREAM_END || z.avail_out == 0) {
                out.clear();
                return false;
            }
            break;
        }
        room = std::min(limit, room * 2);
    }
    out.resize(produced);
    // A buffer grown for a longer stream than came gives its spare room back.
    if (out.capacity() - produced > kFirstRoom)
        out.shrink_to_fit();
    return true;
}
