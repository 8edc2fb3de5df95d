#pragma once
// A read-only view of little-endian bytes; every read is checked against the end.
// Every file format of the viewer is read through it.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

class ByteReader {
public:
    ByteReader() = default;
    ByteReader(const uint8_t* data, size_t size) : bytes(data), length(data ? size : 0) {}

    size_t size() const { return length; }
    const uint8_t* data() const { return bytes; }

    // offset + count <= size, without overflow.
    bool has(size_t offset, size_t count) const { return offset <= length && count <= length - offset; }
    // The same for count = elements * width, multiplied without overflow.
    bool hasArray(size_t offset, uint64_t elements, uint64_t width) const
    {
        if (width != 0 && elements > UINT64_MAX / width)
            return false;
        const uint64_t total = elements * width;
        return total <= SIZE_MAX && has(offset, static_cast<size_t>(total));
    }

    // Callers check has() first; out of range reads give 0 rather than touching memory.
    uint8_t u8(size_t offset) const { return has(offset, 1) ? bytes[offset] : 0; }
    int8_t i8(size_t offset) const { return static_cast<int8_t>(u8(offset)); }
    uint16_t u16(size_t offset) const
    {
        if (!has(offset, 2))
            return 0;
        return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
    }
    int16_t i16(size_t offset) const { return static_cast<int16_t>(u16(offset)); }
    uint32_t u32(size_t offset) const
    {
        if (!has(offset, 4))
            return 0;
        return static_cast<uint32_t>(bytes[offset]) | (static_cast<uint32_t>(bytes[offset + 1]) << 8) |
               (static_cast<uint32_t>(bytes[offset + 2]) << 16) | (static_cast<uint32_t>(bytes[offset + 3]) << 24);
    }
    int32_t i32(size_t offset) const { return static_cast<int32_t>(u32(offset)); }
    float f32(size_t offset) const
    {
        const uint32_t bits = u32(offset);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    // Up to the first NUL, at most `width` bytes (and never past the end).
    std::string text(size_t offset, size_t width) const
    {
        if (offset >= length)
            return std::string();
        const size_t available = width < length - offset ? width : length - offset;
        const auto* start = reinterpret_cast<const char*>(bytes + offset);
        const void* nul = std::memchr(start, 0, available);
        const size_t n = nul ? static_cast<size_t>(static_cast<const char*>(nul) - start) : available;
        return std::string(start, n);
    }
    // True when a NUL ends the text inside `width` bytes.
    bool textTerminated(size_t offset, size_t width) const
    {
        if (offset >= length)
            return false;
        const size_t available = width < length - offset ? width : length - offset;
        return std::memchr(bytes + offset, 0, available) != nullptr;
    }

    // A view of `count` bytes from `offset`; empty when they are not all there.
    ByteReader sub(size_t offset, size_t count) const
    {
        return has(offset, count) ? ByteReader(bytes + offset, count) : ByteReader();
    }

private:
    const uint8_t* bytes = nullptr;
    size_t length = 0;
};
