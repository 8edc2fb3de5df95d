/*
 * Serializes an OdmLayout into outdoor map bytes section by section, with the running offset o
 * advancing past each section in file order and each section's start recorded into OdmOffsets. The
 * private helpers fill each record with a position-varying pattern before writing its fields, and
 * apply byte patches last so patches win over fields. The optional count fields replace the
 * written counts without changing how much data follows. AddOdmQuad separately builds a textured
 * four-cornered face and appends its vertices to a model.
 */
#include "tests/support/odm_builder.h"

#include <algorithm>

#include "tests/support/byte_writer.h"

const char* const kOdmVersion6Text = "MM6 Outdoor v1.11";
const char* const kOdmVersion7Text = "MM6 Outdoor v7.00";

namespace {

constexpr size_t kMapBytes = 128 * 128;
constexpr size_t kModelRecord = 188;
constexpr size_t kFaceRecord = 308;

// The pattern steps by 7 per byte and wraps modulo 256, e.g. fill 0xA5 gives 0xA5, 0xAC, 0xB3, so
// neighbouring bytes differ and a misaligned read sees a different value.
void putFill(std::vector<uint8_t>& out, size_t at, size_t count, uint8_t fill)
{
    ReserveBytes(out, at, count);
    for (size_t k = 0; k < count; ++k)
        out[at + k] = static_cast<uint8_t>(fill + k * 7);
}

void putPatches(std::vector<uint8_t>& out, size_t at, const OdmBytePatches& patches)
{
    for (const auto& patch : patches)
        PutU8(out, at + patch.first, patch.second);
}

// A byte map, or fill when none is given.
void putMap(std::vector<uint8_t>& out, size_t at, const OdmByteMap& map, uint8_t fill)
{
    putFill(out, at, kMapBytes, fill);
    // A map longer than 16384 bytes is cut; a shorter one leaves its tail as fill, so an empty map
    // is all fill.
    for (size_t k = 0; k < std::min(map.size(), kMapBytes); ++k)
        out[at + k] = map[k];
}

// Missing slots read as 0, so short index, u, v and value lists pad their 20-slot arrays with
// zeros.
int16_t at(const std::vector<int16_t>& values, size_t k) { return k < values.size() ? values[k] : 0; }

void putFace(std::vector<uint8_t>& out, size_t o, const OdmBuilderFace& face, uint8_t fill)
{
    putFill(out, o, kFaceRecord, fill);
    for (size_t k = 0; k < 4; ++k)
        PutI32(out, o + 4 * k, face.plane[k]);
    for (size_t k = 0; k < 3; ++k)
        PutI32(out, o + 16 + 4 * k, face.unknown10[k]);
    // Six arrays of 20 i16 slots each, starting 40 bytes apart.
    for (size_t k = 0; k < 20; ++k) {
        PutI16(out, o + 32 + 2 * k, at(face.indices, k));
        PutI16(out, o + 72 + 2 * k, at(face.u, k));
        PutI16(out, o + 112 + 2 * k, at(face.v, k));
        PutI16(out, o + 152 + 2 * k, at(face.values1, k));
        PutI16(out, o + 192 + 2 * k, at(face.values2, k));
        PutI16(out, o + 232 + 2 * k, at(face.values3, k));
    }
    PutI16(out, o + 274, face.deltaU);
    PutI16(out, o + 276, face.deltaV);
    for (size_t k = 0; k < 6; ++k)
        PutI16(out, o + 278 + 2 * k, face.box[k]);
    PutI32(out, o + 292, face.event);
    // Defaults to the index count clamped to the byte's range: 4 indices give 4, 300 give 255.
    PutU8(out, o + 302, face.vertexCount.value_or(static_cast<uint8_t>(std::min<size_t>(face.indices.size(), 255))));
    // Patches come after every field, so a test can overwrite any single byte of the finished face
    // record.
    putPatches(out, o, face.patches);
}

void putModelRecord(std::vector<uint8_t>& out, size_t o, const OdmBuilderModel& model, uint8_t fill)
{
    putFill(out, o, kModelRecord, fill);
    for (size_t k = 0; k < 64; ++k)  // the name slots are zero behind their texts
        out[o + k] = 0;
    PutText(out, o, model.name, 32);
    PutText(out, o + 32, model.secondName, 32);
    PutI32(out, o + 64, model.value40);
    // Counts default to the real vector sizes; setting a count field writes a mismatching count
    // while the vertices, faces and nodes written still follow the real sizes.
    PutU32(out, o + 68, model.vertexCountField.value_or(static_cast<uint32_t>(model.vertices.size())));
    PutU32(out, o + 76, model.faceCountField.value_or(static_cast<uint32_t>(model.faces.size())));
    PutI32(out, o + 80, model.value50);
    PutU32(out, o + 92, model.nodeCountField.value_or(static_cast<uint32_t>(model.nodeCount)));
    for (size_t k = 0; k < 4; ++k)
        PutI32(out, o + 96 + 4 * k, model.values60[k]);
    for (size_t k = 0; k < 3; ++k) {
        PutI32(out, o + 112 + 4 * k, model.origin1[k]);
        PutI32(out, o + 172 + 4 * k, model.origin2[k]);
    }
    for (size_t k = 0; k < 6; ++k) {
        PutI32(out, o + 124 + 4 * k, model.box[k]);
        PutI32(out, o + 148 + 4 * k, model.values94[k]);
    }
    PutI32(out, o + 184, model.valueB8);
    putPatches(out, o, model.patches);
}

}  // namespace

OdmByteMap MakeOdmByteMap(const std::function<uint8_t(int i, int j)>& value)
{
    // Row j, column i land at j * 128 + i, so value(3, 1) goes to byte 131.
    OdmByteMap map(kMapBytes);
    for (int j = 0; j < 128; ++j)
        for (int i = 0; i < 128; ++i)
            map[static_cast<size_t>(j) * 128 + static_cast<size_t>(i)] = value(i, j);
    return map;
}

std::vector<uint8_t> BuildOdmData(const OdmLayout& layout, OdmOffsets* offsets)
{
    OdmOffsets where;
    std::vector<uint8_t> out;
    const bool v8 = layout.version == 8;
    const bool hasBlock = layout.version >= 7;
    // Only version 6 uses the shorter decoration (28) and spawn (20) records; any other version
    // number takes 32 and 24.
    const size_t decorationSize = layout.version == 6 ? 28 : 32;
    const size_t spawnSize = layout.version == 6 ? 20 : 24;

    // Header.
    const size_t headerSize = v8 ? 180 : 176;
    putFill(out, 0, headerSize, layout.fill);
    // A custom field replaces the version text byte for byte; bytes past its length stay fill, and
    // the variant and tilesets written afterwards win where it overlaps them.
    if (layout.versionField) {
        const std::vector<uint8_t>& field = *layout.versionField;
        for (size_t k = 0; k < field.size(); ++k)
            PutU8(out, 64 + k, field[k]);
    } else if (v8) {
        for (size_t k = 0; k < 16; ++k)
            PutU8(out, 64 + k, 0);
    } else {
        // Any version other than 7 and 8 falls back to the version 6 text.
        const std::string text = layout.version == 7 ? kOdmVersion7Text : kOdmVersion6Text;
        PutText(out, 64, text, text.size());
        // The terminator follows the 17-character text, making the 18 bytes the layout expects.
        PutU8(out, 64 + text.size(), 0);
    }
    PutU8(out, 95, layout.tileVariant);
    for (size_t k = 0; k < 8; ++k)
        PutU16(out, 160 + 2 * k, layout.tilesets[k]);

    size_t o = headerSize;
    where.heightMap = o;
    // Each map gets its own fill base (fill, +1, +2) so bytes from the three maps can be told
    // apart.
    putMap(out, o, layout.heightMap, layout.fill);
    putMap(out, o + kMapBytes, layout.tileMap, static_cast<uint8_t>(layout.fill + 1));
    putMap(out, o + 2 * kMapBytes, layout.thirdMap, static_cast<uint8_t>(layout.fill + 2));
    o += 3 * kMapBytes;

    where.block = o;
    if (hasBlock) {
        PutU32(out, o, layout.blockCountField.value_or(static_cast<uint32_t>(layout.blockCount)));
        o += 4;
        // The block is 196608 bytes plus 12 per record, a negative count counting as none; e.g.
        // blockCount 2 gives 196632 bytes.
        const size_t blockBytes = 131072 + 65536 + 12 * static_cast<size_t>(std::max(0, layout.blockCount));
        putFill(out, o, blockBytes, static_cast<uint8_t>(layout.fill + 3));
        o += blockBytes;
    }

    where.modelCount = o;
    PutU32(out, o, layout.modelCountField.value_or(static_cast<uint32_t>(layout.models.size())));
    o += 4;
    // All model records come first; only then does each model's data follow in turn.
    for (const OdmBuilderModel& model : layout.models) {
        putModelRecord(out, o, model, layout.fill);
        o += kModelRecord;
    }
    where.modelData = o;
    for (const OdmBuilderModel& model : layout.models) {
        for (const auto& vertex : model.vertices) {
            for (size_t k = 0; k < 3; ++k)
                PutI32(out, o + 4 * k, vertex[k]);
            o += 12;
        }
        where.modelFaces.push_back(o);
        for (const OdmBuilderFace& face : model.faces) {
            putFace(out, o, face, layout.fill);
            o += kFaceRecord;
        }
        // Ordering values and texture names form separate arrays after all of a model's face
        // records, in face order.
        for (const OdmBuilderFace& face : model.faces) {
            PutI16(out, o, face.ordering);
            o += 2;
        }
        for (const OdmBuilderFace& face : model.faces) {
            PutText(out, o, face.textureName, 10);
            o += 10;
        }
        // Node records are pure fill, 8 bytes each, with a negative nodeCount writing none.
        const size_t nodeBytes = 8 * static_cast<size_t>(std::max(0, model.nodeCount));
        putFill(out, o, nodeBytes, static_cast<uint8_t>(layout.fill + 4));
        o += nodeBytes;
    }

    where.decorationCount = o;
    PutU32(out, o, layout.decorationCountField.value_or(static_cast<uint32_t>(layout.decorations.size())));
    o += 4;
    for (const OdmBuilderDecoration& decoration : layout.decorations) {
        putFill(out, o, decorationSize, layout.fill);
        PutU16(out, o + 2, decoration.flags);
        PutI32(out, o + 4, decoration.x);
        PutI32(out, o + 8, decoration.y);
        PutI32(out, o + 12, decoration.z);
        o += decorationSize;
    }
    // Names form their own block of 32-byte slots after all decoration records, in the same order.
    for (const OdmBuilderDecoration& decoration : layout.decorations) {
        ReserveBytes(out, o, 32);
        PutText(out, o, decoration.name, 32);
        o += 32;
    }

    where.faceIdCount = o;
    PutU32(out, o, layout.faceIdCountField.value_or(static_cast<uint32_t>(layout.faceIdCount)));
    o += 4;
    // Face ids are written as k * 3 + 1, e.g. 1, 4, 7 for three ids.
    for (int32_t k = 0; k < layout.faceIdCount; ++k, o += 2)
        PutU16(out, o, static_cast<uint16_t>(k * 3 + 1));

    where.cellMap = o;
    // The cell map carries no fields and is always 65536 bytes of fill.
    putFill(out, o, 65536, static_cast<uint8_t>(layout.fill + 5));
    o += 65536;

    where.spawnCount = o;
    PutU32(out, o, layout.spawnCountField.value_or(static_cast<uint32_t>(layout.spawnCount)));
    o += 4;
    // Spawn records are fill only; e.g. version 7 with 3 spawns gives 3 * 24 = 72 bytes.
    const size_t spawnBytes = spawnSize * static_cast<size_t>(std::max(0, layout.spawnCount));
    putFill(out, o, spawnBytes, static_cast<uint8_t>(layout.fill + 6));
    o += spawnBytes;
    where.end = o;

    // Offsets are optional; the bytes are the same either way.
    if (offsets)
        *offsets = where;
    return out;
}

OdmBuilderFace& AddOdmQuad(OdmBuilderModel& model, const std::array<OdmPoint, 4>& corners, const OdmPoint& normal,
                           const std::string& texture, int16_t width, int16_t height)
{
    OdmBuilderFace face;
    int64_t distance = 0;
    for (size_t k = 0; k < 3; ++k) {
        // Normal components become 16.16 by multiplying by 65536, so (0, 0, 1) gives (0, 0,
        // 65536).
        face.plane[k] = normal[k] * 65536;
        // The dot product accumulates in 64 bits; e.g. normal (0, 0, 1) and first-corner z 100
        // give 100, stored as 6553600.
        distance += static_cast<int64_t>(normal[k]) * corners[0][k];
    }
    // The scaled distance is narrowed to 32 bits, so the unscaled distance must lie within the
    // 16.16 range of about ±32767 to survive.
    face.plane[3] = static_cast<int32_t>(distance * 65536);
    for (size_t axis = 0; axis < 3; ++axis) {
        int32_t low = corners[0][axis], high = corners[0][axis];
        for (const OdmPoint& corner : corners) {
            low = std::min(low, corner[axis]);
            high = std::max(high, corner[axis]);
        }
        // Each axis stores its low then high corner value, narrowed to 16 bits.
        face.box[2 * axis] = static_cast<int16_t>(low);
        face.box[2 * axis + 1] = static_cast<int16_t>(high);
    }
    const int16_t us[4] = {0, width, width, 0};
    const int16_t vs[4] = {0, 0, height, height};
    for (size_t k = 0; k < 4; ++k) {
        // Each corner becomes a new vertex appended to the model, so quads never share vertices
        // and the indices start at the model's current vertex count.
        face.indices.push_back(static_cast<int16_t>(model.vertices.size()));
        model.vertices.push_back(corners[k]);
        face.u.push_back(us[k]);
        face.v.push_back(vs[k]);
    }
    face.textureName = texture;
    model.faces.push_back(face);
    // The returned reference points into model.faces and becomes invalid on the next push to that
    // vector, including another AddOdmQuad on the same model.
    return model.faces.back();
}
