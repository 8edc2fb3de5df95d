#pragma once
// One OpenGL texture made from one image: an archive bitmap or sprite, else a PNG file,
// else the 2x2 cyan default. Built only by vxTextureManager and held through shared handles.

#include <cstdint>
#include <string>

#include "resources/texture_manager.h"

class vxTexture {
public:
    // Tries the sources in order; throws `error` only when OpenGL reports an error after an upload.
    vxTexture(const std::string& key, const std::string& name, TextureKind kind, vxTextureManager* manager);
    // Deletes the OpenGL name; the manager's cache is not touched.
    ~vxTexture();
    vxTexture(const vxTexture&) = delete;
    vxTexture& operator=(const vxTexture&) = delete;

    // The archive image: a bitmap for kinds 0 and 2, a sprite for kind 1.
    bool LoadFromLod();
    bool LoadSpriteFromLod();
    // The file key + ".png".
    bool LoadPNG();

    std::string key;   // lower-cased kind folder + name
    std::string name;  // as requested, case unchanged
    int32_t width = 0;
    int32_t height = 0;
    int32_t components = 0;
    int32_t kind = 0;
    uint32_t glName = 0;
    vxTextureManager* manager = nullptr;

private:
    void MakeDefault();
};
