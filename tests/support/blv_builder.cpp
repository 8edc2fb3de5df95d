/*
 * Serialises a BlvLayout into a .blv byte image section by section, through a Writer whose cursor
 * every section advances and which substitutes any overridden count word. Each face is written
 * twice: first its fixed-size record, then its face-data block, whose total the header declares
 * and faceDataSize may override. BlvPolygon and BlvQuadZ build faces from corner coordinates and
 * append their vertices to the same layout, so they must run before BuildBlv reads `vertices` and
 * `faces`.
 */
#include "tests/support/blv_builder.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "tests/support/byte_writer.h"

BlvBuilderSizes BlvSizesOf(int version)
{
    // Any other version throws std::invalid_argument before a byte is written.
    switch (version) {
    case 6: return {80, 116, 28, 12, 20};
    case 7: return {96, 116, 32, 16, 24};
    case 8: return {96, 120, 32, 20, 24};
    default: throw std::invalid_argument("no such blv version");
    }
}

namespace {

// Holds the output and its write cursor together; sections that BuildBlv writes with the Put
// helpers directly must advance `at` themselves.
class Writer {
public:
    explicit Writer(const BlvLayout& layout) : overrides(layout.countOverrides) {}

    void count(int section, uint32_t value)
    {
        // The loop keeps scanning, so when a section is overridden twice the last pair listed
        // wins.
        for (const auto& o : overrides)
            if (o.first == section)
                value = o.second;
        PutU32(out, at, value);
        at += 4;
    }
    // `size` bytes of a recognisable pattern (the reader must not care what they hold).
    void filler(size_t size)
    {
        for (size_t i = 0; i < size; ++i)
            PutU8(out, at + i, static_cast<uint8_t>(0xA0 + i % 37));
        at += size;
    }
    void slot(const std::string& text, size_t width)
    {
        ReserveBytes(out, at, width);
        PutText(out, at, text, width);
        at += width;
    }

    std::vector<uint8_t> out;
    size_t at = 0;

private:
    std::vector<std::pair<int, uint32_t>> overrides;
};

}  // namespace

std::vector<uint8_t> BuildBlv(const BlvLayout& layout)
{
    const BlvBuilderSizes sizes = BlvSizesOf(layout.version);
    // Version 6 faces have no float plane; versions 7 and 8 put 16 bytes before the 80-byte body,
    // which gives the 96-byte records of BlvSizesOf.
    const bool prefix = layout.version != 6;

    // Each face's block is six arrays of n + 1 int16, that is 12 (n + 1) bytes, so a quad takes
    // 60.
    uint32_t faceData = 0;
    for (const BlvBuilderFace& face : layout.faces)
        faceData += static_cast<uint32_t>(12 * (face.corners.size() + 1));
    const uint32_t faceDataSize = layout.faceDataSize.value_or(faceData);

    Writer w(layout);
    // Header: only 104..115 mean anything; the rest is a pattern.
    for (size_t i = 0; i < 136; ++i)
        PutU8(w.out, i, static_cast<uint8_t>(i * 7 + 1));
    // These are written over the pattern before the cursor moves to 136, and they are the only
    // header bytes with meaning.
    PutU32(w.out, 104, faceDataSize);
    PutU32(w.out, 108, layout.sectorDataSize);
    PutU32(w.out, 112, layout.sectorLightDataSize);
    w.at = 136;

    // 1 vertices
    w.count(1, static_cast<uint32_t>(layout.vertices.size()));
    for (const auto& v : layout.vertices) {
        PutI16(w.out, w.at, v[0]);
        PutI16(w.out, w.at + 2, v[1]);
        PutI16(w.out, w.at + 4, v[2]);
        w.at += 6;
    }

    // 2 faces
    w.count(2, static_cast<uint32_t>(layout.faces.size()));
    for (const BlvBuilderFace& face : layout.faces) {
        // Reserves the whole record up front, so any body field left unwritten reads as zero.
        ReserveBytes(w.out, w.at, sizes.face);
        if (prefix) {
            for (size_t k = 0; k < 4; ++k)
                PutF32(w.out, w.at + 4 * k, face.floatPlane[k]);
            w.at += 16;
        }
        const size_t body = w.at;
        for (size_t k = 0; k < 4; ++k)
            PutI32(w.out, body + 4 * k, face.fixedPlane[k]);
        for (size_t k = 0; k < 3; ++k)
            PutI32(w.out, body + 16 + 4 * k, face.unknown[k]);
        PutU32(w.out, body + 28, face.attributes);
        PutU16(w.out, body + 56, face.faceparm);
        PutI16(w.out, body + 60, face.sector);
        PutI16(w.out, body + 62, face.backSector);
        for (size_t k = 0; k < 6; ++k)
            PutI16(w.out, body + 64 + 2 * k, face.box[k]);
        PutU8(w.out, body + 77, face.vertexCount.value_or(static_cast<uint8_t>(face.corners.size())));
        // Applied after every field, so a test can change any body byte, vertexCount included.
        for (const auto& b : face.bodyBytes)
            PutU8(w.out, body + b.first, b.second);
        // Body offsets are the same in every version, because the prefix has already moved `body`
        // past the float plane.
        w.at = body + 80;
    }

    // 3 face data: per face six arrays of n + 1 entries, the last of each a marker the reader skips
    const size_t faceDataStart = w.at;
    for (const BlvBuilderFace& face : layout.faces) {
        const size_t n = face.corners.size();
        const size_t m = n + 1;
        // The arrays lie side by side: with n = 4 and m = 5, dx of corner k sits 2 (5 + k) bytes
        // into the block and v sits 2 (25 + k) bytes in.
        for (size_t k = 0; k < n; ++k) {
            const BlvBuilderCorner& c = face.corners[k];
            PutI16(w.out, w.at + 2 * k, c.vertex);
            PutI16(w.out, w.at + 2 * (m + k), c.dx);
            PutI16(w.out, w.at + 2 * (2 * m + k), c.dy);
            PutI16(w.out, w.at + 2 * (3 * m + k), c.dz);
            PutI16(w.out, w.at + 2 * (4 * m + k), c.u);
            PutI16(w.out, w.at + 2 * (5 * m + k), c.v);
        }
        for (size_t a = 0; a < 6; ++a)
            PutI16(w.out, w.at + 2 * (a * m + n), 0x7777);
        w.at += 12 * m;
    }
    // The declared size wins: pad with zeros or cut back.
    w.out.resize(faceDataStart + faceDataSize, 0);
    // The cursor follows the declared size rather than the blocks: a faceDataSize of 50 for one
    // quad drops the last 10 bytes, which cuts the v array and its marker.
    w.at = faceDataStart + faceDataSize;

    // 4 face texture names
    for (const BlvBuilderFace& face : layout.faces)
        w.slot(face.texture, 10);

    // 5 faceparms, 6 their names
    w.count(5, static_cast<uint32_t>(layout.faceparms.size()));
    for (const BlvBuilderFaceparm& p : layout.faceparms) {
        for (size_t i = 0; i < 36; ++i)
            PutU8(w.out, w.at + i, 0);
        PutI16(w.out, w.at + 20, p.deltaU);
        PutI16(w.out, w.at + 22, p.deltaV);
        PutI32(w.out, w.at + 26, p.event);
        for (const auto& b : p.bytes)
            PutU8(w.out, w.at + b.first, b.second);
        w.at += 36;
    }
    for (const BlvBuilderFaceparm& p : layout.faceparms)
        w.slot(p.name, 10);

    // 7 sectors, 8 sector data, 9 sector light data
    w.count(7, layout.sectorCount);
    // For these sections only the byte count matters: the count times the version's record size,
    // filled with the pattern.
    w.filler(layout.sectorCount * sizes.sector);
    w.filler(layout.sectorDataSize);
    w.filler(layout.sectorLightDataSize);

    // 10 sprites (a word, then the count), 11 sprite names
    PutU32(w.out, w.at, layout.spriteWord);
    w.at += 4;
    // The sprite word ahead of this count is written with PutU32 directly, so countOverrides never
    // replaces it.
    w.count(10, layout.spriteCount);
    w.filler(layout.spriteCount * sizes.sprite);
    w.filler(layout.spriteCount * 32);

    // 12 lights, 13 Unk9, 14 spawn, 15 outlines
    w.count(12, layout.lightCount);
    w.filler(layout.lightCount * sizes.light);
    w.count(13, layout.unk9Count);
    w.filler(layout.unk9Count * 8);
    w.count(14, layout.spawnCount);
    w.filler(layout.spawnCount * sizes.spawn);
    w.count(15, layout.outlineCount);
    w.filler(layout.outlineCount * 12);
    w.out.resize(w.at);
    return w.out;
}

BlvBuilderFace BlvPolygon(BlvLayout& layout, const std::vector<std::array<int16_t, 3>>& corners,
                          const std::array<float, 3>& normal, const std::string& texture)
{
    BlvBuilderFace face;
    face.texture = texture;
    // Finds the normal's largest axis. The test is strict, so a tie keeps the earlier axis: (0.7,
    // 0.7, 0) gives x.
    size_t major = 0;
    for (size_t a = 1; a < 3; ++a)
        if (std::fabs(normal[a]) > std::fabs(normal[major]))
            major = a;
    // u and v are the two remaining axes in order: a z-major normal gives u = x and v = y, x-major
    // gives y and z, and y-major gives x and z.
    const size_t uAxis = major == 0 ? 1 : 0;
    const size_t vAxis = major == 2 ? 1 : 2;

    // at(0) throws std::out_of_range when the corner list is empty.
    std::array<int16_t, 3> lo = corners.at(0);
    std::array<int16_t, 3> hi = corners.at(0);
    for (const auto& p : corners) {
        BlvBuilderCorner c;
        // Every corner gets a new vertex numbered from the current end, so corners shared between
        // faces are not merged.
        c.vertex = static_cast<int16_t>(layout.vertices.size());
        c.u = p[uAxis];
        c.v = p[vAxis];
        face.corners.push_back(c);
        layout.vertices.push_back(p);
        for (size_t a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], p[a]);
            hi[a] = std::max(hi[a], p[a]);
        }
    }
    const auto& p0 = corners[0];
    const float dist = normal[0] * p0[0] + normal[1] * p0[1] + normal[2] * p0[2];
    face.floatPlane = {normal[0], normal[1], normal[2], dist};
    // 16.16 fixed point: a normal component of 1.0 becomes 65536, and a distance of 128 becomes
    // 8388608.
    for (size_t k = 0; k < 4; ++k)
        face.fixedPlane[k] = static_cast<int32_t>(std::lround(face.floatPlane[k] * 65536.0));
    face.box = {lo[0], hi[0], lo[1], hi[1], lo[2], hi[2]};
    return face;
}

BlvBuilderFace BlvQuadZ(BlvLayout& layout, int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t height, bool up,
                        const std::string& texture)
{
    std::vector<std::array<int16_t, 3>> corners = {{x0, y0, height}, {x1, y0, height}, {x1, y1, height}, {x0, y1, height}};
    // Walking the rectangle the other way keeps the corners counter-clockwise as seen from below,
    // which matches the -z normal.
    if (!up)
        corners = {{x0, y0, height}, {x0, y1, height}, {x1, y1, height}, {x1, y0, height}};
    return BlvPolygon(layout, corners, {0.0f, 0.0f, up ? 1.0f : -1.0f}, texture);
}
