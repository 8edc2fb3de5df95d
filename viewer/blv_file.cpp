// The indoor map's construction, and the walk over the sections of its unpacked data.

#include <cstdint>
#include <string>
#include <utility>

#include <boost/format.hpp>

#include "resources/byte_reader.h"
#include "resources/font.h"
#include "shell/error.h"
#include "shell/log.h"
#include "viewer/blv_map.h"
#include "viewer/packed_map_entry.h"

namespace {

// The largest section end the walk accepts, 2^31 - 1.
constexpr uint64_t kLargestEnd = 0x7FFFFFFF;

// A running offset over the sections; every step is checked against the data size.
class SectionWalk {
public:
    // The walk starts at kBlvHeaderSize, so the first section begins right after the header.
    SectionWalk(const uint8_t* start, size_t size) : data(start), reader(start, size) {}

    // The section's name line, written before its count is read.
    static void Name(const char* name) { g_log.Write(0, name); }

    // Reads `words` u32 count words at the offset and steps past them.
    bool Counts(uint32_t* first, uint32_t* second = nullptr)
    {
        // Either one word or two are read, and all of them must fit before any is read.
        const size_t words = second ? 2 : 1;
        if (!reader.has(offset, 4 * words))
            return false;
        *first = reader.u32(offset);
        if (second)
            *second = reader.u32(offset + 4);
        // Steps past the count words only on success. A failure leaves the offset where it was.
        offset += 4 * words;
        return true;
    }

    // Points the view at the offset, logs the section and steps past its `bytes`.
    bool Records(const uint8_t*& view, uint64_t bytes)
    {
        view = data + offset;  // offset never lies past the end here
        // The offset and size are logged only when the log threshold lets level-0 lines through.
        if (g_log.threshold <= 0)
            g_log.Write(0, (boost::format(" off = %8x size = %8x") % offset % bytes).str());
        const uint64_t end = offset + bytes;  // both below 2^32, so no wrap
        // A section that runs past the data or past kLargestEnd fails. The view has already been
        // set, but the offset does not move. For example, at offset 0x100, ten faces of 96 bytes
        // end at 0x4C0, which must not exceed the data size.
        if (end > reader.size() || end > kLargestEnd)
            return false;
        offset = static_cast<size_t>(end);
        return true;
    }

    // Reads at an absolute position in the header, independent of the running offset. It is used
    // for the three data sizes the header stores.
    uint32_t HeaderU32(size_t at) const { return reader.u32(at); }
    // The parse succeeds only if the sections use up the data exactly. Trailing bytes make it
    // fail.
    bool Finished() const { return offset == reader.size(); }

private:
    const uint8_t* data;
    ByteReader reader;
    // The position of the next unread section.
    size_t offset = kBlvHeaderSize;
};

}  // namespace

// Fills in the record sizes for a version from the table below. An unknown version returns false
// and leaves s unchanged.
bool SetBlvRecordSizes(BlvSections& s, int version)
{
    struct Sizes {
        int version;
        uint32_t face, sector, sprite, light, spawn;
    };
    static const Sizes table[] = {
        {6, 80, 116, 28, 12, 20},
        {7, 96, 116, 32, 16, 24},
        {8, 96, 120, 32, 20, 24},
    };
    for (const Sizes& row : table) {
        if (row.version != version)
            continue;
        s.version = version;
        s.faceSize = row.face;
        s.sectorSize = row.sector;
        s.spriteSize = row.sprite;
        s.lightSize = row.light;
        s.spawnSize = row.spawn;
        return true;
    }
    return false;
}

bool ParseBlvSections(const uint8_t* data, size_t size, BlvSections& s)
{
    SectionWalk walk(data, size);
    // A 64-bit product, so count * width cannot wrap. For example, 0xFFFFFFFF faces of 96 bytes
    // become an end past kLargestEnd, and Records rejects it.
    const auto times = [](uint32_t count, uint32_t width) { return static_cast<uint64_t>(count) * width; };

    SectionWalk::Name("Vertex");
    // Each vertex takes 6 bytes. The sections must be read in exactly this order, and the record
    // sizes must be set first by SetBlvRecordSizes.
    if (!walk.Counts(&s.vertexCount) || !walk.Records(s.vertices, times(s.vertexCount, 6)))
        return false;
    SectionWalk::Name("Faces");
    if (!walk.Counts(&s.faceCount) || !walk.Records(s.faces, times(s.faceCount, s.faceSize)))
        return false;
    // The size of the face data comes from the header at 104, not from a count in the stream. 108
    // and 112 below work the same way.
    s.faceDataSize = walk.HeaderU32(104);
    if (!walk.Records(s.faceData, s.faceDataSize))
        return false;
    // There is one name slot per face, with no count of its own.
    if (!walk.Records(s.faceTextureNames, times(s.faceCount, kBlvNameSlot)))
        return false;
    if (!walk.Counts(&s.faceparmCount) || !walk.Records(s.faceparms, times(s.faceparmCount, kBlvFaceparmSize)))
        return false;
    if (!walk.Records(s.faceparmNames, times(s.faceparmCount, kBlvNameSlot)))
        return false;
    SectionWalk::Name("Sectors");
    if (!walk.Counts(&s.sectorCount) || !walk.Records(s.sectors, times(s.sectorCount, s.sectorSize)))
        return false;
    s.sectorDataSize = walk.HeaderU32(108);
    if (!walk.Records(s.sectorData, s.sectorDataSize))
        return false;
    s.sectorLightDataSize = walk.HeaderU32(112);
    if (!walk.Records(s.sectorLightData, s.sectorLightDataSize))
        return false;
    SectionWalk::Name("Sprites");
    // Sprites begin with two words: spriteHeader, then the count.
    if (!walk.Counts(&s.spriteHeader, &s.spriteCount) ||
        !walk.Records(s.sprites, times(s.spriteCount, s.spriteSize)))
        return false;
    if (!walk.Records(s.spriteNames, times(s.spriteCount, kBlvSpriteNameSlot)))
        return false;
    SectionWalk::Name("Lights");
    if (!walk.Counts(&s.lightCount) || !walk.Records(s.lights, times(s.lightCount, s.lightSize)))
        return false;
    SectionWalk::Name("Unk9");
    if (!walk.Counts(&s.unk9Count) || !walk.Records(s.unk9, times(s.unk9Count, 8)))
        return false;
    SectionWalk::Name("Spawn");
    if (!walk.Counts(&s.spawnCount) || !walk.Records(s.spawns, times(s.spawnCount, s.spawnSize)))
        return false;
    SectionWalk::Name("Outline");
    if (!walk.Counts(&s.outlineCount) || !walk.Records(s.outlines, times(s.outlineCount, 12)))
        return false;
    // On any failure, s is left filled only up to the section that failed.
    return walk.Finished();
}

// Tries versions 6, 7 and 8 in that order, and the first one whose walk succeeds wins. If none
// succeeds, sections keeps the sizes and partial results of the version 8 attempt.
bool DetectBlvVersion(const uint8_t* data, size_t size, BlvSections& sections)
{
    for (int version = 6; version <= 8; ++version) {
        g_log.Write(0, "Try BLV" + std::to_string(version));
        SetBlvRecordSizes(sections, version);
        if (ParseBlvSections(data, size, sections))
            return true;
    }
    return false;
}

BlvMap::BlvMap(const uint8_t* entry, int32_t size, const char* mapName)
{
    const std::string given = mapName ? mapName : "";
    g_log.Write(1, "Load map " + given);

    UnpackedMapEntry unpacked = UnpackMapEntry(entry, size);
    // Used only in messages: "7" for a long header, "6" for a short one.
    const char* pak = unpacked.longHeader ? "7" : "6";
    if (unpacked.result == UnpackResult::Invalid)
        throw error(std::string("invalid blv") + pak + " file\n");
    if (unpacked.result == UnpackResult::CannotUncompress)
        throw error(std::string("Cannot uncompress blv") + pak + "\n");
    // From here on, the section pointers and each face's record point into data, so data must not
    // be reallocated while the map is in use.
    data = std::move(unpacked.data);

    if (!DetectVersion()) {
        // The unpacked data is released before the throw.
        data.clear();
        data.shrink_to_fit();
        throw error(std::string("Cannot detect blv version with pak version ") + pak + "\n");
    }
    const int version = sections.version;
    // A version that does not match the header form is only logged. Loading goes on.
    if (unpacked.longHeader && version < 7)
        g_log.Write(1, "Warning blv" + std::to_string(version) + "  map  in pak version 7+");
    else if (!unpacked.longHeader && version != 6)
        g_log.Write(1, "Warning blv" + std::to_string(version) + "  map  in pak version 6");

    // BuildGeometry depends on the sections that DetectVersion has just filled in.
    BuildGeometry();
    name = given;
    bigFont = std::make_unique<vxFont>("arial18");
    smallFont = std::make_unique<vxFont>("arial12");
    g_log.Write(1, "Loaded faces: " + std::to_string(faces.size()) + ", vertexs: " + std::to_string(vertices.size()));
}

BlvMap::~BlvMap()
{
    // In this order: the faces' textures go before the fonts' sheets.
    selectedFace = nullptr;
    data.clear();
    data.shrink_to_fit();
    vertices.clear();
    vertices.shrink_to_fit();
    faces.clear();
    faces.shrink_to_fit();
    smallFont.reset();
    bigFont.reset();
    name.clear();
}

bool BlvMap::DetectVersion() { return DetectBlvVersion(data.data(), data.size(), sections); }

// Walks the data again with the record sizes already held in sections.
bool BlvMap::Parse() { return ParseBlvSections(data.data(), data.size(), sections); }
