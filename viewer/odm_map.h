#pragma once
// The outdoor map: an ".odm" entry unpacked into a buffer the map owns, its sections walked
// with bounds checks, the terrain grid with its tile textures, the building models with
// their faces, the decoration sprites; drawing, picking, keys and the info overlay.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shell/vector_math.h"
#include "viewer/tile_table.h"

class vxFont;
class vxTexture;

// One point of the terrain grid in world units.
struct TerrainVertex {
    float x = 0.0f;  // i * 512 - 32768
    float y = 0.0f;  // 32768 - j * 512
    float z = 0.0f;  // height byte * 32
    int32_t tile = 0;
};

// One drawable decoration; its position is the bottom centre of the picture.
struct SpriteInstance {
    std::shared_ptr<vxTexture> sprite;  // kind 1
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float radius = 0.0f;  // sqrt(w * w + h * h) of the picture
};

constexpr int kOdmFaceMaxVertices = 20;

// One face of a building model, converted once into the arrays the drawing hands to OpenGL.
struct OdmFace {
    const uint8_t* record = nullptr;  // its 308-byte record in the map's data
    std::string textureName;
    std::shared_ptr<vxTexture> texture;  // none exactly when the name is empty
    Plane plane;                         // sign bits left zero
    BoundingBox box;
    int32_t vertexCount = 0;
    float vertices[kOdmFaceMaxVertices][3] = {};
    float texCoords[kOdmFaceMaxVertices][2] = {};  // divided by the texture's size when textured
    float values1[kOdmFaceMaxVertices] = {};       // the three per-vertex values of the record
    float values2[kOdmFaceMaxVertices] = {};
    float values3[kOdmFaceMaxVertices] = {};
    float deltaU = 0.0f;
    float deltaV = 0.0f;
    int16_t ordering = 0;
};

// One building model; the views point into the map's data.
struct BModel {
    const uint8_t* record = nullptr;  // its 188-byte record
    const uint8_t* vertexData = nullptr;
    const uint8_t* faceRecords = nullptr;
    const uint8_t* orderingValues = nullptr;
    const uint8_t* textureNames = nullptr;
    const uint8_t* nodeRecords = nullptr;
    int32_t vertexCount = 0;
    int32_t faceCount = 0;
    int32_t nodeCount = 0;
    BoundingBox box;
    Vector3 origin1;
    Vector3 origin2;
    int32_t values94[6] = {};  // record offsets 148 to 171
    int32_t valueB8 = 0;       // record offset 184
    std::string name;
    std::string secondName;
    std::vector<OdmFace> faces;
    bool hidden = false;
};

// Sizes of the outdoor map file.
constexpr size_t kOdmHeaderSize = 176;
constexpr size_t kOdmHeaderSizeV8 = 180;
constexpr size_t kOdmVersionOffset = 64;
constexpr size_t kOdmTileVariantOffset = 95;
constexpr size_t kOdmByteMapSize = 128 * 128;
constexpr size_t kOdmBlockPart1Size = 131072;
constexpr size_t kOdmBlockPart2Size = 65536;
constexpr size_t kOdmBlockRecordSize = 12;
constexpr size_t kBModelRecordSize = 188;
constexpr size_t kOdmVertexSize = 12;
constexpr size_t kOdmFaceRecordSize = 308;
constexpr size_t kOdmOrderingSize = 2;
constexpr size_t kOdmTextureNameSize = 10;
constexpr size_t kOdmNodeRecordSize = 8;
constexpr int32_t kOdmMaxDecorations = 3000;
constexpr size_t kOdmDecorationNameSize = 32;
constexpr size_t kOdmCellMapSize = 65536;
constexpr int kTerrainSize = 128;

// Grid cells drawn around a camera position: i in [i0, i1), j in [j0, j1).
struct TerrainCellRange {
    int i0 = 0;
    int i1 = 0;
    int j0 = 0;
    int j1 = 0;
};

// One entry of the sprites' draw list.
struct SpriteDrawEntry {
    SpriteInstance* sprite = nullptr;
    float distance = 0.0f;
};

// One text of the info overlay, at its pixel position.
struct OverlayText {
    bool big = false;  // "arial18", else "arial12"
    float x = 0.0f;
    float y = 0.0f;
    std::string text;
};

class OdmMap {
public:
    // Unpacks the entry (the caller keeps it), walks it and loads the overlay fonts; throws
    // `error` when the entry is not an outdoor map.
    OdmMap(const uint8_t* entry, int32_t size, const char* name);
    // A map over data that is already unpacked, and nothing more: no log line, no walk, no
    // fonts. Lets the version detection and the walk run without OpenGL.
    explicit OdmMap(std::vector<uint8_t> unpacked);
    ~OdmMap();
    OdmMap(const OdmMap&) = delete;
    OdmMap& operator=(const OdmMap&) = delete;

    void Draw();
    void DrawInfo(int width, int height);
    void OnKey(int event);

    // Sets the version and the two record sizes from the header; false when no version fits.
    bool DetectVersion();
    // The whole walk, building terrain, models and sprites; true when it ends exactly on the
    // data size.
    bool Parse();
    // The walk with or without its building steps: without them it needs neither OpenGL nor
    // the archives (the grid is filled, but no tile table, textures or sprites are loaded;
    // faces keep texels).
    bool Walk(bool buildResources);

    // Terrain and tile table.
    void LoadTileTextures();
    void BuildTerrainGrid();
    void DrawTerrain();
    // The grid from the height and tile maps alone.
    void FillTerrainGrid();
    static TerrainCellRange TerrainCells(const Vector3& camera);
    // Decorations.
    void BuildSprites();
    void DrawSprites();
    // The sprites in view and range, far to near, written to the front of the shared draw
    // list; returns how many.
    size_t CollectSprites();
    static std::vector<SpriteDrawEntry>& SpriteDrawList();
    // The overlay's texts for the fonts' pixel sizes.
    std::vector<OverlayText> InfoTexts(int height, int bigPixels, int smallPixels) const;
    // Building models.
    void DrawModels();
    void DrawModelBox(const BModel& model);
    BModel* PickModel(float maxDistance);
    void PickFace();

    std::vector<uint8_t> data;  // the unpacked entry; every view below points into it
    uint32_t dataSize = 0;
    uint8_t tileTableVariant = 0;  // header byte 95
    TerrainVertex terrain[kTerrainSize][kTerrainSize];  // [i: x][j: y]
    const uint8_t* heightMap = nullptr;
    const uint8_t* tileMap = nullptr;
    const uint8_t* thirdMap = nullptr;
    int32_t blockCount = 0;
    const uint8_t* blockPart1 = nullptr;
    const uint8_t* blockPart2 = nullptr;
    const uint8_t* blockPart3 = nullptr;
    int32_t modelCount = 0;
    const uint8_t* modelRecords = nullptr;
    const uint8_t* modelData = nullptr;
    std::vector<BModel> models;
    BModel* selectedModel = nullptr;
    OdmFace* pickedFace = nullptr;
    int32_t decorationCount = 0;
    const uint8_t* decorationRecords = nullptr;
    const uint8_t* decorationNames = nullptr;
    std::vector<SpriteInstance> sprites;
    int32_t faceIdCount = 0;
    const uint8_t* faceIds = nullptr;  // 16-bit values
    const uint8_t* cellMap = nullptr;
    int32_t spawnCount = 0;
    const uint8_t* spawnRecords = nullptr;
    int32_t version = 0;
    int32_t decorationRecordSize = 0;
    int32_t spawnRecordSize = 0;
    std::string name;
    std::unique_ptr<vxFont> bigFont;    // "arial18"
    std::unique_ptr<vxFont> smallFont;  // "arial12"
    int32_t triangleCount = 0;
    std::shared_ptr<vxTexture> tileTextures[kTileCount];
    std::shared_ptr<vxTexture> transitionBaseTextures[kTileCount];

private:
    // Fills model m from its record and the views the walk took; requests face textures
    // when `requestTextures` is set.
    void BuildModel(BModel& model, bool requestTextures);
};

// The outdoor map of the viewer, when one is loaded.
extern std::unique_ptr<OdmMap> g_odmMap;
