/*
 * Wraps a payload in a packed map entry. BuildPackedMap compresses with zlib and derives the
 * header sizes from the actual lengths unless overridden, while BuildPackedMapRaw writes any given
 * sizes in front of any stream, so tests can pair mismatched headers with broken streams.
 */
#include "tests/support/packed_map_builder.h"

#include "tests/support/byte_writer.h"
#include "tests/support/zlib_pack.h"

std::vector<uint8_t> BuildPackedMapRaw(const std::vector<uint8_t>& stream, bool longHeader, uint32_t packedSize,
                                       uint32_t unpackedSize)
{
    std::vector<uint8_t> out;
    size_t at = 0;
    // The long form puts the u32 0x16741 and the letters "mvii" first, moving the size fields from
    // 0 and 4 to 8 and 12.
    if (longHeader) {
        PutU32(out, 0, 0x16741);
        PutU8(out, 4, 'm');
        PutU8(out, 5, 'v');
        PutU8(out, 6, 'i');
        PutU8(out, 7, 'i');
        at = 8;
    }
    PutU32(out, at, packedSize);
    PutU32(out, at + 4, unpackedSize);
    // The stream follows the header directly; its length is not checked against packedSize.
    out.insert(out.end(), stream.begin(), stream.end());
    return out;
}

std::vector<uint8_t> BuildPackedMap(const std::vector<uint8_t>& payload, const PackedMapOptions& options)
{
    const std::vector<uint8_t> stream = PackZlib(payload, options.level);
    // Unset sizes become the compressed stream's length and the uncompressed payload's length.
    return BuildPackedMapRaw(stream, options.longHeader,
                             options.packedSize.value_or(static_cast<uint32_t>(stream.size())),
                             options.unpackedSize.value_or(static_cast<uint32_t>(payload.size())));
}
