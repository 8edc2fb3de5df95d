#pragma once
// Writes map entries in either storage form around any payload: the 16-byte header
// (u32 0x16741, "mvii", u32 packed size, u32 unpacked size) or the 8-byte header
// (u32 packed size, u32 unpacked size), then the zlib stream.

#include <cstdint>
#include <optional>
#include <vector>

struct PackedMapOptions {
    // Short forms such as {false} or {true, 6, std::nullopt, 1000} name the leading fields.
    PackedMapOptions(bool longForm = true, int zlibLevel = 6, std::optional<uint32_t> packed = std::nullopt,
                     std::optional<uint32_t> unpacked = std::nullopt)
        : longHeader(longForm), level(zlibLevel), packedSize(packed), unpackedSize(unpacked)
    {
    }

    bool longHeader;                          // the 16-byte form
    int level;                                // zlib level
    std::optional<uint32_t> packedSize;       // header field P; the stream's length when unset
    std::optional<uint32_t> unpackedSize;     // header field U; the payload's length when unset
};

// Packs `payload` with zlib and writes the header in front of it.
std::vector<uint8_t> BuildPackedMap(const std::vector<uint8_t>& payload, const PackedMapOptions& options = {});

// The header written in front of an arbitrary (possibly not zlib) stream.
std::vector<uint8_t> BuildPackedMapRaw(const std::vector<uint8_t>& stream, bool longHeader, uint32_t packedSize,
                                       uint32_t unpackedSize);
