// Building models and their faces: fixed-point planes to floats, boxes, vertices, texture
// coordinates and face textures, converted once while the map is walked.

#include <algorithm>

#include "resources/byte_reader.h"
#include "resources/texture.h"
#include "resources/texture_manager.h"
#include "viewer/odm_map.h"

namespace {

// Converts 16.16 fixed-point values: 65536 becomes 1.0.
constexpr float kFixedToFloat = 1.0f / 65536.0f;

float i32f(const ByteReader& reader, size_t offset) { return static_cast<float>(reader.i32(offset)); }
float i16f(const ByteReader& reader, size_t offset) { return static_cast<float>(reader.i16(offset)); }

// Reads `face.texture`, so the texture must be set before this call; BuildModel does that.
void buildFace(OdmFace& face, const ByteReader& record, const ByteReader& vertices, int32_t vertexCount)
{
    face.plane.normal = {i32f(record, 0) * kFixedToFloat, i32f(record, 4) * kFixedToFloat,
                         i32f(record, 8) * kFixedToFloat};
    face.plane.dist = i32f(record, 12) * kFixedToFloat;
    // The face's box is stored axis by axis: x1, x2, y1, y2, z1, z2.
    face.box = BoundingBox(i16f(record, 278), i16f(record, 282), i16f(record, 286), i16f(record, 280),
                           i16f(record, 284), i16f(record, 288));
    // These offsets at 274 and 276 are added to every texture coordinate before any division.
    face.deltaU = i16f(record, 274);
    face.deltaV = i16f(record, 276);

    // The record holds 20 slots whatever its count byte says.
    const int n = std::min<int>(record.u8(302), kOdmFaceMaxVertices);
    // Coordinates are divided only when there is a texture with positive sizes; otherwise they
    // stay in texels.
    const bool divide = face.texture && face.texture->width > 0 && face.texture->height > 0;
    const float width = divide ? static_cast<float>(face.texture->width) : 1.0f;
    const float height = divide ? static_cast<float>(face.texture->height) : 1.0f;
    face.vertexCount = n;
    for (int k = 0; k < n; ++k) {
        // Each per-vertex array has 20 two-byte slots, 40 bytes apart: indices at 32, u at 72, v
        // at 112, then the three value arrays at 152, 192 and 232.
        const size_t at = 2 * static_cast<size_t>(k);
        // A vertex the model does not have ends the polygon there.
        const int index = record.i16(32 + at);
        // For example, with a count of 5 and an index of −1 in slot 3, the face keeps 3 vertices.
        if (index < 0 || index >= vertexCount) {
            face.vertexCount = k;
            break;
        }
        // For example, u = 64 with deltaU = 0 and a 128-wide texture gives 0.5.
        float u = i16f(record, 72 + at) + face.deltaU;
        float v = i16f(record, 112 + at) + face.deltaV;
        if (divide) {
            u /= width;
            v /= height;
        }
        face.texCoords[k][0] = u;
        face.texCoords[k][1] = v;
        face.values1[k] = i16f(record, 152 + at);
        face.values2[k] = i16f(record, 192 + at);
        face.values3[k] = i16f(record, 232 + at);
        // Each vertex is three signed 32-bit integers at index × 12, used as floats without
        // fixed-point scaling.
        const size_t vertex = static_cast<size_t>(index) * kOdmVertexSize;
        face.vertices[k][0] = i32f(vertices, vertex);
        face.vertices[k][1] = i32f(vertices, vertex + 4);
        face.vertices[k][2] = i32f(vertices, vertex + 8);
    }
}

}  // namespace

// Only reads the views the walk has already checked; the readers here use the same lengths the
// walk verified.
void OdmMap::BuildModel(BModel& model, bool requestTextures)
{
    const ByteReader record(model.record, kBModelRecordSize);
    // The model's box is stored as two corners.
    model.box = BoundingBox(i32f(record, 124), i32f(record, 128), i32f(record, 132), i32f(record, 136),
                            i32f(record, 140), i32f(record, 144));
    model.origin1 = {i32f(record, 112), i32f(record, 116), i32f(record, 120)};
    model.origin2 = {i32f(record, 172), i32f(record, 176), i32f(record, 180)};
    for (size_t k = 0; k < 6; ++k)
        model.values94[k] = record.i32(148 + 4 * k);
    model.valueB8 = record.i32(184);
    // Two names, each read from a 32-byte field at offsets 0 and 32.
    model.name = record.text(0, 32);
    model.secondName = record.text(32, 32);

    const auto faceCount = static_cast<size_t>(model.faceCount);
    model.faces.resize(faceCount);
    const ByteReader vertices(model.vertexData, static_cast<size_t>(model.vertexCount) * kOdmVertexSize);
    const ByteReader ordering(model.orderingValues, faceCount * kOdmOrderingSize);
    const ByteReader names(model.textureNames, faceCount * kOdmTextureNameSize);
    for (size_t j = 0; j < faceCount; ++j) {
        OdmFace& face = model.faces[j];
        face.record = model.faceRecords + j * kOdmFaceRecordSize;
        face.ordering = ordering.i16(j * kOdmOrderingSize);
        face.textureName = names.text(j * kOdmTextureNameSize, kOdmTextureNameSize);
        // Without building, or with an empty name, the texture stays null, so buildFace keeps the
        // coordinates in texels.
        if (requestTextures && !face.textureName.empty())
            face.texture = g_textures.GetTexture(face.textureName, kTextureCommon);
        buildFace(face, ByteReader(face.record, kOdmFaceRecordSize), vertices, model.vertexCount);
    }
}
