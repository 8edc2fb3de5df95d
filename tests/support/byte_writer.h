#pragma once
// Little-endian writes at fixed offsets of a byte vector, which grows (with zeros) as needed.
// The fixture builders and the font generator write every format through these.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

inline void ReserveBytes(std::vector<uint8_t>& out, size_t at, size_t count)
{
    if (out.size() < at + count)
        out.resize(at + count, 0);
}

inline void PutU8(std::vector<uint8_t>& out, size_t at, uint8_t value)
{
    ReserveBytes(out, at, 1);
    out[at] = value;
}

inline void PutU16(std::vector<uint8_t>& out, size_t at, uint16_t value)
{
    ReserveBytes(out, at, 2);
    out[at] = static_cast<uint8_t>(value & 0xFF);
    out[at + 1] = static_cast<uint8_t>(value >> 8);
}

inline void PutI16(std::vector<uint8_t>& out, size_t at, int16_t value) { PutU16(out, at, static_cast<uint16_t>(value)); }

inline void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t value)
{
    ReserveBytes(out, at, 4);
    for (size_t i = 0; i < 4; ++i)
        out[at + i] = static_cast<uint8_t>((value >> (8 * i)) & 0xFF);
}

inline void PutI32(std::vector<uint8_t>& out, size_t at, int32_t value) { PutU32(out, at, static_cast<uint32_t>(value)); }

inline void PutF32(std::vector<uint8_t>& out, size_t at, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    PutU32(out, at, bits);
}

// The text's bytes, cut at `width`; the rest of the field is left as it is.
inline void PutText(std::vector<uint8_t>& out, size_t at, const std::string& text, size_t width)
{
    ReserveBytes(out, at, width);
    const size_t n = text.size() < width ? text.size() : width;
    std::memcpy(out.data() + at, text.data(), n);
}
