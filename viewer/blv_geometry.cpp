// The indoor map's vertex table and faces, built from the walked sections.

#include <climits>
#include <cstdint>
#include <string>
#include <utility>

#include "resources/byte_reader.h"
#include "resources/texture.h"
#include "resources/texture_manager.h"
#include "shell/log.h"
#include "viewer/blv_map.h"

namespace {

// Converts 16.16 fixed-point values to real numbers.
constexpr double kFixedScale = 1.0 / 65536.0;

// For example, a stored 65536 becomes 1.0 and -32768 becomes -0.5.
float Fixed(const ByteReader& r, size_t at) { return static_cast<float>(r.i32(at) * kFixedScale); }

// The box put in order per axis, as the BoundingBox constructor does.
BoundingBox Ordered(const BoundingBox& b)
{
    return BoundingBox(b.mins.x, b.mins.y, b.mins.z, b.maxs.x, b.maxs.y, b.maxs.z);
}

}  // namespace

// Copies every member. The box goes through Ordered, so each copy has mins no greater than maxs on
// every axis. record is copied as the same pointer into the map's data.
BlvFace::BlvFace(const BlvFace& other)
    : textureName(other.textureName),
      texture(other.texture),
      fixedPlane(other.fixedPlane),
      floatPlane(other.floatPlane),
      box(Ordered(other.box)),
      sector(other.sector),
      backSector(other.backSector),
      faceparmIndex(other.faceparmIndex),
      reserved0(other.reserved0),
      reserved1(other.reserved1),
      reserved2(other.reserved2),
      reserved3(other.reserved3),
      reservedByte(other.reservedByte),
      reservedShort(other.reservedShort),
      vertices(other.vertices),
      record(other.record),
      index(other.index),
      dataOffset(other.dataOffset)
{
}

// The copy is built first so the box ordering applies, then it is move-assigned into this face.
BlvFace& BlvFace::operator=(const BlvFace& other)
{
    if (this != &other) {
        BlvFace copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// The width and height are read from the texture the manager returns.
BlvTextureInfo LoadBlvTexture(const std::string& name)
{
    BlvTextureInfo info;
    info.texture = g_textures.GetTexture(name, kTextureCommon);
    info.width = info.texture->width;
    info.height = info.texture->height;
    return info;
}

void BuildBlvGeometry(const uint8_t* data, const BlvSections& s, std::vector<Vector3>& vertices,
                      std::vector<BlvFace>& faces, const BlvTextureSource& textures)
{
    // The walk has checked that each of these lies inside the data.
    const ByteReader vertexRecords(s.vertices, static_cast<size_t>(s.vertexCount) * 6);
    const ByteReader faceRecords(s.faces, static_cast<size_t>(s.faceCount) * s.faceSize);
    const ByteReader faceData(s.faceData, s.faceDataSize);
    const ByteReader names(s.faceTextureNames, static_cast<size_t>(s.faceCount) * kBlvNameSlot);
    const ByteReader faceparms(s.faceparms, static_cast<size_t>(s.faceparmCount) * kBlvFaceparmSize);
    // The face data's distance from the start of the map data, used for each face's dataOffset. It
    // is 0 when either pointer is null.
    const uint64_t faceDataStart = data && s.faceData ? static_cast<uint64_t>(s.faceData - data) : 0;

    // Each vertex is three int16 values: vertex i is read at 6i, 6i + 2 and 6i + 4.
    vertices.assign(s.vertexCount, Vector3{});
    for (size_t i = 0; i < vertices.size(); ++i) {
        vertices[i] = Vector3{static_cast<float>(vertexRecords.i16(6 * i)), static_cast<float>(vertexRecords.i16(6 * i + 2)),
                              static_cast<float>(vertexRecords.i16(6 * i + 4))};
    }

    faces.clear();
    faces.resize(s.faceCount);
    uint64_t cursor = 0;  // into the face data
    // In versions 7 and 8 a float plane comes before the body of each record. Version 6 faces copy
    // the fixed plane into floatPlane instead.
    const bool floatPrefix = s.version > 6;
    for (uint32_t i = 0; i < s.faceCount; ++i) {
        BlvFace& face = faces[i];
        const size_t recordAt = static_cast<size_t>(i) * s.faceSize;
        face.textureName = names.text(static_cast<size_t>(i) * kBlvNameSlot, kBlvNameSlot);

        size_t bodyAt = recordAt;
        if (floatPrefix) {
            face.floatPlane.normal = Vector3{faceRecords.f32(recordAt), faceRecords.f32(recordAt + 4),
                                             faceRecords.f32(recordAt + 8)};
            face.floatPlane.dist = faceRecords.f32(recordAt + 12);
            bodyAt += kBlvFacePlanePrefix;
        }
        const ByteReader body = faceRecords.sub(bodyAt, kBlvFaceBodySize);
        // IsBlvFaceHidden later reads the attributes word from this pointer into the map data.
        face.record = s.faces + bodyAt;

        face.fixedPlane.normal = Vector3{Fixed(body, BlvFaceBody::kPlane), Fixed(body, BlvFaceBody::kPlane + 4),
                                         Fixed(body, BlvFaceBody::kPlane + 8)};
        face.fixedPlane.dist = Fixed(body, BlvFaceBody::kPlane + 12);
        if (!floatPrefix)
            face.floatPlane = face.fixedPlane;

        face.index = static_cast<int>(i);
        // The box values alternate minimum and maximum per axis: k = 0 and 1 are x, 2 and 3 are y,
        // 4 and 5 are z.
        const auto boxValue = [&](int k) { return static_cast<float>(body.i16(BlvFaceBody::kBox + 2 * k)); };
        face.box.mins = Vector3{boxValue(0), boxValue(2), boxValue(4)};
        face.box.maxs = Vector3{boxValue(1), boxValue(3), boxValue(5)};
        face.sector = body.i16(BlvFaceBody::kSector);
        face.backSector = body.i16(BlvFaceBody::kBackSector);

        // One byte, so a face has at most 255 corners.
        const int n = body.u8(BlvFaceBody::kVertexCount);
        face.vertices.assign(static_cast<size_t>(n), BlvFaceVertex{});

        face.faceparmIndex = body.u16(BlvFaceBody::kFaceparm);
        int deltaU = 0;
        int deltaV = 0;
        // If the faceparm index is out of range, the face keeps texture shifts of 0.
        if (static_cast<uint32_t>(face.faceparmIndex) >= s.faceparmCount) {
            g_log.Write(0, "Face " + std::to_string(i) + " has invalid fparm_index = " +
                               std::to_string(face.faceparmIndex));
        } else {
            const size_t parm = static_cast<size_t>(face.faceparmIndex) * kBlvFaceparmSize;
            deltaU = faceparms.i16(parm + BlvFaceparm::kDeltaU);
            deltaV = faceparms.i16(parm + BlvFaceparm::kDeltaV);
        }

        int width = 0;
        int height = 0;
        // Only named faces ask the texture source for a texture. Faces without a name get none and
        // count as hidden.
        if (!face.textureName.empty()) {
            BlvTextureInfo info = textures(face.textureName);
            face.texture = std::move(info.texture);
            width = info.width;
            height = info.height;
        } else {
            face.texture.reset();
        }

        // Six arrays of n + 1 int16 entries; entries beyond the section read as 0.
        const uint64_t m = static_cast<uint64_t>(n) + 1;
        // Entry k of the face's block. Array a starts at entry a * m. For example, with n = 4 and
        // m = 5, vertex indices are entries 0–3, dx 5–8 and v 25–28. Entry n of each array is
        // never read.
        const auto entry = [&](uint64_t k) { return faceData.i16(static_cast<size_t>(cursor + 2 * k)); };
        for (int k = 0; k < n; ++k) {
            BlvFaceVertex& corner = face.vertices[static_cast<size_t>(k)];
            corner.vertexIndex = entry(static_cast<uint64_t>(k));
            corner.dx = entry(m + k);
            corner.dy = entry(2 * m + k);
            corner.dz = entry(3 * m + k);
            // The shift is added before dividing by the texture size. For example, a raw u of 96
            // with a shift of 32 on a 64-wide texture gives 2.0.
            corner.u = static_cast<float>(entry(4 * m + k) + deltaU);
            corner.v = static_cast<float>(entry(5 * m + k) + deltaV);
            if (!face.textureName.empty()) {
                if (width > 0)
                    corner.u /= static_cast<float>(width);
                if (height > 0)
                    corner.v /= static_cast<float>(height);
            }
            // A corner whose index lies outside the vertex table stays at the origin.
            if (corner.vertexIndex >= 0 && static_cast<size_t>(corner.vertexIndex) < vertices.size()) {
                const Vector3& p = vertices[static_cast<size_t>(corner.vertexIndex)];
                corner.x = p.x;
                corner.y = p.y;
                corner.z = p.z;
            }
        }
        const uint64_t offset = faceDataStart + cursor;
        // The offset is capped at INT_MAX so it fits in an int.
        face.dataOffset = offset > INT_MAX ? INT_MAX : static_cast<int>(offset);
        // The cursor steps past six arrays of m entries of 2 bytes each. For example, with n = 4
        // it moves 60 bytes.
        cursor += 12 * m;
    }
}

// Textures come from LoadBlvTexture, so each named face is loaded through g_textures.
void BlvMap::BuildGeometry() { BuildBlvGeometry(data.data(), sections, vertices, faces, LoadBlvTexture); }
