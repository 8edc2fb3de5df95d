#pragma once
// The storage form of indoor and outdoor map entries: a 16-byte header
// (0x16741, "mvii", packed size, unpacked size) or an 8-byte header
// (packed size, unpacked size), then one zlib stream.

#include <cstdint>
#include <vector>

enum class UnpackResult {
    Ok,
    Invalid,          // entry size is not header + packed size (or shorter than the header)
    CannotUncompress  // zlib failed, or the output does not fit the unpacked size
};

struct UnpackedMapEntry {
    UnpackResult result = UnpackResult::Invalid;
    bool longHeader = false;     // the 16-byte form ("pak version 7")
    uint32_t declaredSize = 0;   // U from the header
    std::vector<uint8_t> data;   // exactly the bytes zlib produced; empty unless Ok
};

constexpr uint32_t kPackedMapMagic = 0x16741;
constexpr uint32_t kPackedMapTag = 0x6969766D;  // "mvii"

// Unpacks one entry. Never reads past `size`; `entry` may be null when size is 0.
UnpackedMapEntry UnpackMapEntry(const uint8_t* entry, int32_t size);
