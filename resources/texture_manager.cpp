#include "resources/texture_manager.h"

#include "resources/archive_set.h"
#include "resources/texture.h"
#include "shell/error.h"
#include "shell/log.h"

const char* const g_textureFolders[kTextureKindCount] = {
    "data/textures/common/",
    "data/textures/sprite/",
    "data/textures/interface/",
    "data/fonts/",
};

const char* const g_lodFolders[kTextureKindCount] = {
    "bitmaps/",
    "sprites08/",
    "icons/",
    "fonts/",
};

std::string TextureKey(const std::string& name, TextureKind kind)
{
    // Folded by the same rule as the archive keys.
    return LodKey(g_textureFolders[kind] + name);
}

std::shared_ptr<vxTexture> vxTextureManager::GetTexture(const std::string& name, TextureKind kind)
{
    if (kind < 0 || kind >= kTextureKindCount)
        throw error("vxTextureManager::GetTexture: unknown texture kind");
    const std::string key = TextureKey(name, kind);
    const auto found = cache.find(key);
    if (found != cache.end()) {
        if (std::shared_ptr<vxTexture> live = found->second.lock())
            return live;
    }
    // Built before the cache is touched, so a throwing upload leaves it as it was. Not
    // make_shared: an expired entry should not keep the texture's memory.
    std::shared_ptr<vxTexture> texture(new vxTexture(key, name, kind, this));
    if (found != cache.end())
        found->second = texture;
    else
        cache.emplace(key, texture);
    return texture;
}

void vxTextureManager::RemoveTexture(const std::string& key)
{
    const auto found = cache.find(key);
    if (found == cache.end()) {
        // "RemoveTexture: текстура" + key + " не найдена"
        g_log << LogDebug << "RemoveTexture: \xF2\xE5\xEA\xF1\xF2\xF3\xF0\xE0" << key
              << " \xED\xE5 \xED\xE0\xE9\xE4\xE5\xED\xE0" << LogEnd;
        return;
    }
    cache.erase(found);
}
