#pragma once
// The indoor map: an unpacked .blv entry walked into section views, turned into textured
// faces, drawn, picked under the crosshair and described in a text overlay.
//
// The parts that need no OpenGL (the walk, the geometry, the pick, the overlay's layout) are
// free functions over plain data, so that they can be run without a context; the class
// strings them together.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/vector_math.h"

class vxCamera;
class vxFont;
class vxTexture;

constexpr size_t kBlvHeaderSize = 136;
constexpr size_t kBlvFaceBodySize = 80;      // the version-6 face record, the body of the later ones
constexpr size_t kBlvFacePlanePrefix = 16;   // versions 7 and 8: a float plane before the body
constexpr size_t kBlvFaceparmSize = 36;
constexpr size_t kBlvNameSlot = 10;          // face texture names and faceparm names
constexpr size_t kBlvSpriteNameSlot = 32;

// Offsets inside the 80-byte face body.
namespace BlvFaceBody {
constexpr size_t kPlane = 0;        // int32 x4, 16.16 fixed point
constexpr size_t kUnknown = 16;     // int32 x3, shown only
constexpr size_t kAttributes = 28;  // u32, bit 0 = hidden
constexpr size_t kFaceparm = 56;    // u16
constexpr size_t kSector = 60;      // int16
constexpr size_t kBackSector = 62;  // int16
constexpr size_t kBox = 64;         // int16 min x, max x, min y, max y, min z, max z
constexpr size_t kVertexCount = 77; // u8
}  // namespace BlvFaceBody

// Offsets inside a 36-byte faceparm record.
namespace BlvFaceparm {
constexpr size_t kDeltaU = 20;  // int16
constexpr size_t kDeltaV = 22;  // int16
constexpr size_t kEvent = 26;   // int32, unaligned
}  // namespace BlvFaceparm

// Views into the unpacked data, filled by the walk. Each view points at the first record of its
// section, behind its count words; counts and sizes are the file's unsigned 32-bit values.
struct BlvSections {
    const uint8_t* vertices = nullptr;
    uint32_t vertexCount = 0;
    const uint8_t* faces = nullptr;
    uint32_t faceCount = 0;
    const uint8_t* faceData = nullptr;
    uint32_t faceDataSize = 0;
    const uint8_t* faceTextureNames = nullptr;
    uint32_t faceparmCount = 0;
    const uint8_t* faceparms = nullptr;
    const uint8_t* faceparmNames = nullptr;
    uint32_t sectorCount = 0;
    const uint8_t* sectors = nullptr;
    uint32_t sectorDataSize = 0;
    const uint8_t* sectorData = nullptr;
    uint32_t sectorLightDataSize = 0;
    const uint8_t* sectorLightData = nullptr;
    uint32_t spriteHeader = 0;  // the Sprites section's first word, kept as read
    uint32_t spriteCount = 0;
    const uint8_t* sprites = nullptr;
    const uint8_t* spriteNames = nullptr;
    uint32_t lightCount = 0;
    const uint8_t* lights = nullptr;
    uint32_t unk9Count = 0;
    const uint8_t* unk9 = nullptr;
    uint32_t spawnCount = 0;
    const uint8_t* spawns = nullptr;
    uint32_t outlineCount = 0;
    const uint8_t* outlines = nullptr;

    int version = 0;
    uint32_t faceSize = 0;
    uint32_t spriteSize = 0;
    uint32_t lightSize = 0;
    uint32_t spawnSize = 0;
    uint32_t sectorSize = 0;
};

// Sets the version and its five record sizes; false for a version other than 6, 7 or 8.
bool SetBlvRecordSizes(BlvSections& sections, int version);
// One walk over the fifteen sections with the record sizes already set: true when every section
// lies inside the data and the last one ends exactly on `size`. Logs at debug level.
bool ParseBlvSections(const uint8_t* data, size_t size, BlvSections& sections);
// Tries versions 6, 7 and 8 in turn; true at the first walk that succeeds.
bool DetectBlvVersion(const uint8_t* data, size_t size, BlvSections& sections);

// One corner: laid out for OpenGL's interleaved arrays (stride sizeof(BlvFaceVertex)).
struct BlvFaceVertex {
    int vertexIndex = 0;
    float dx = 0.0f;
    float dy = 0.0f;
    float dz = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct BlvFace {
    BlvFace() = default;
    // Shares the texture; the copy's box is put in order per axis.
    BlvFace(const BlvFace& other);
    BlvFace& operator=(const BlvFace& other);
    BlvFace(BlvFace&&) = default;
    BlvFace& operator=(BlvFace&&) = default;
    ~BlvFace() = default;

    std::string textureName;             // empty: no texture, the face is hidden
    std::shared_ptr<vxTexture> texture;  // set when the name is not empty
    Plane fixedPlane;                    // from the record's 16.16 values
    Plane floatPlane;                    // versions 7, 8: the float prefix; 6: the fixed plane
    BoundingBox box;                     // as stored: a minimum may exceed its maximum
    int sector = 0;
    int backSector = 0;
    int faceparmIndex = 0;
    int32_t reserved0 = 0;  // never set; kept for the record's shape
    int32_t reserved1 = 0;
    int32_t reserved2 = 0;
    int32_t reserved3 = 0;
    uint8_t reservedByte = 0;
    int16_t reservedShort = 0;
    std::vector<BlvFaceVertex> vertices;
    const uint8_t* record = nullptr;  // the 80-byte body inside the unpacked data
    int index = 0;
    int dataOffset = 0;  // of the face's block of face data, from the start of the data
};

// What a face's texture name resolves to: the handle and the size its u and v are divided by.
struct BlvTextureInfo {
    std::shared_ptr<vxTexture> texture;
    int width = 1;
    int height = 1;
};
using BlvTextureSource = std::function<BlvTextureInfo(const std::string& name)>;

// The texture manager's common texture of that name.
BlvTextureInfo LoadBlvTexture(const std::string& name);

// Fills the vertex table and the faces from a walked map.
void BuildBlvGeometry(const uint8_t* data, const BlvSections& sections, std::vector<Vector3>& vertices,
                      std::vector<BlvFace>& faces, const BlvTextureSource& textures);

// Hidden: no texture name, or bit 0 of the attribute word.
bool IsBlvFaceHidden(const BlvFace& face);

// The nearest face hit by the camera's view ray within the view range, or none.
const BlvFace* PickBlvFace(const std::vector<BlvFace>& faces, bool showHidden, const vxCamera& camera);

// One text of the overlay.
struct BlvInfoText {
    bool bigFont = false;
    int x = 0;
    int y = 0;
    std::string text;
};

// The overlay's texts, in drawing order, for fonts of the given pixel sizes.
std::vector<BlvInfoText> LayoutBlvInfo(const std::string& name, size_t faceCount, const BlvFace* selected,
                                       const BlvSections& sections, int bigSize, int smallSize, int height);

class BlvMap {
public:
    // Unpacks, walks and builds the map; throws `error` when the entry is no indoor map.
    BlvMap(const uint8_t* entry, int32_t size, const char* name);
    ~BlvMap();
    BlvMap(const BlvMap&) = delete;
    BlvMap& operator=(const BlvMap&) = delete;

    void Draw();
    void DrawInfo(int width, int height);
    void OnKey(int event);

    bool DetectVersion();
    bool Parse();
    void BuildGeometry();
    static bool IsFaceHidden(const BlvFace& face) { return IsBlvFaceHidden(face); }
    void DrawHiddenFaces();
    void PickFace();

    std::vector<uint8_t> data;  // the unpacked entry; its size is the data size
    BlvSections sections;
    bool showHidden = false;
    std::vector<Vector3> vertices;
    std::vector<BlvFace> faces;  // never resized after construction
    const BlvFace* selectedFace = nullptr;
    std::string name;
    std::unique_ptr<vxFont> bigFont;
    std::unique_ptr<vxFont> smallFont;
};
