#include "viewer/packed_map_entry.h"

#include "resources/byte_reader.h"
#include "resources/zlib_unpack.h"

UnpackedMapEntry UnpackMapEntry(const uint8_t* entry, int32_t size)
{
    UnpackedMapEntry out;
    const ByteReader reader(entry, size > 0 ? static_cast<size_t>(size) : 0);

    out.longHeader = reader.has(0, 8) && reader.u32(0) == kPackedMapMagic && reader.u32(4) == kPackedMapTag;
    const size_t header = out.longHeader ? 16 : 8;
    if (!reader.has(0, header))
        return out;  // Invalid

    const uint32_t packed = reader.u32(header - 8);
    const uint32_t unpacked = reader.u32(header - 4);
    out.declaredSize = unpacked;
    // 64-bit sum: a packed size near 2^32 must not wrap onto the entry size.
    if (static_cast<uint64_t>(header) + packed != reader.size())
        return out;  // Invalid

    // The buffer grows only to what the stream can produce, whatever size the header claims.
    if (!UnpackZlibStream(reader.data() + header, packed, unpacked, out.data)) {
        out.data.shrink_to_fit();
        out.result = UnpackResult::CannotUncompress;
        return out;
    }
    out.result = UnpackResult::Ok;
    return out;
}
