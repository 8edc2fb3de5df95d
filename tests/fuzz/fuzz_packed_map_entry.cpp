// The packed map entry's unpacking on arbitrary bytes.

#include <cstddef>
#include <cstdint>

#include "resources/byte_reader.h"
#include "viewer/packed_map_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0x7FFFFFFF)
        return 0;
    const ByteReader reader(data, size);
    const bool longHeader = reader.has(0, 8) && reader.u32(0) == kPackedMapMagic && reader.u32(4) == kPackedMapTag;
    const UnpackedMapEntry out = UnpackMapEntry(data, static_cast<int32_t>(size));
    if (out.longHeader != longHeader)
        __builtin_trap();
    if (out.result == UnpackResult::Ok && out.data.size() > out.declaredSize)
        __builtin_trap();
    if (out.result != UnpackResult::Ok && !out.data.empty())
        __builtin_trap();
    // Whatever the header declares, memory follows what the stream can produce.
    if (out.data.capacity() > uint64_t{1032} * size + 64 * 1024 + 1024)
        __builtin_trap();
    return 0;
}
