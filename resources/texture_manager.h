#pragma once
// Hands out shared OpenGL textures by name and kind; the cache holds weak references only,
// so a texture goes (and frees its OpenGL name) with its last holder.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class vxTexture;

// Selects the search folders, the archive loader and the wrap and mipmap modes.
using TextureKind = int32_t;
constexpr TextureKind kTextureCommon = 0;     // map faces, terrain tiles
constexpr TextureKind kTextureSprite = 1;     // decoration sprites
constexpr TextureKind kTextureInterface = 2;  // interface pictures
constexpr TextureKind kTextureFont = 3;       // font glyph sheets: PNG files only
constexpr int kTextureKindCount = 4;

// Per kind: the key prefix, which is also the folder of the PNG files.
extern const char* const g_textureFolders[kTextureKindCount];
// Per kind: the archive directory of its images ("fonts/" is never read).
extern const char* const g_lodFolders[kTextureKindCount];

// The kind's folder and the name, with the letters A to Z lower-cased (other bytes kept).
std::string TextureKey(const std::string& name, TextureKind kind);

class vxTextureManager {
public:
    vxTextureManager() = default;
    ~vxTextureManager() = default;
    vxTextureManager(const vxTextureManager&) = delete;
    vxTextureManager& operator=(const vxTextureManager&) = delete;

    // The live texture of the key, or a newly loaded one; never empty (a texture that loads
    // from no source holds the 2x2 default image). Throws `error` on an OpenGL error after an
    // upload, leaving the cache as it was.
    std::shared_ptr<vxTexture> GetTexture(const std::string& name, TextureKind kind);
    // Drops the cache entry of exactly this key; logs when there is none.
    void RemoveTexture(const std::string& key);

    // Key -> texture; expired entries stay until exit.
    std::map<std::string, std::weak_ptr<vxTexture>> cache;
};

extern vxTextureManager g_textures;
