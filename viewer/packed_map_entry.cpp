#include "viewer/packed_map_entry.h"

#include <zlib.h>

#include "resources/byte_reader.h"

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

    out.data.resize(unpacked);
    uLongf produced = unpacked;
    // uncompress wants a non-null destination even for zero bytes.
    Bytef scratch = 0;
    Bytef* dest = unpacked ? out.data.data() : &scratch;
    const int z = uncompress(dest, &produced, reader.data() + header, packed);
    if (z != Z_OK) {
        out.data.clear();
        out.data.shrink_to_fit();
        out.result = UnpackResult::CannotUncompress;
        return out;
    }
    out.data.resize(produced);
    out.result = UnpackResult::Ok;
    return out;
}
