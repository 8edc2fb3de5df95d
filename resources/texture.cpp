/*
 * Turns one requested image into an OpenGL texture. The constructor tries the archive (a bitmap,
 * or a sprite for the sprite kind, never for fonts), then the PNG file at key + ".png", then the
 * 2x2 cyan default. Each loader decodes into memory first and only then creates and binds a name,
 * sets wrap and filters, and uploads, so a decoding failure leaves glName at 0. The loaders set
 * width, height, components and glName for the destructor and the manager. CheckGlError ends each
 * successful upload and may throw, which the constructor turns into freeing the name.
 */
#include "resources/texture.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdio>
#include <memory>
#include <vector>

#include <boost/format.hpp>

#include "resources/archive_set.h"
#include "resources/bitmap_decoder.h"
#include "resources/png_image.h"
#include "resources/sprite_decoder.h"
#include "shell/error.h"
#include "shell/log.h"

namespace {

// Opaque cyan, 2x2.
const uint8_t kDefaultImage[16] = {0, 255, 255, 255, 0, 255, 255, 255, 0, 255, 255, 255, 0, 255, 255, 255};

GLuint newBoundTexture()
{
    // Left bound, so the glTexParameter and glTexImage calls that follow act on this texture.
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    return name;
}

void setWrap(GLint mode)
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mode);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mode);
}

void setFilters(GLenum magnification, GLenum minification)
{
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLfloat>(magnification));
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLfloat>(minification));
}

// The smallest power of two not below n (1 for 0 and 1).
int32_t powerOfTwoAtLeast(int32_t n)
{
    int32_t power = 1;
    while (power < n)
        power *= 2;
    return power;
}

}  // namespace

vxTexture::vxTexture(const std::string& textureKey, const std::string& textureName, TextureKind textureKind,
                     vxTextureManager* owner)
    : key(textureKey), name(textureName), kind(textureKind), manager(owner)
{
    try {
        // Fonts skip the archive entirely.
        if (kind != kTextureFont && LoadFromLod())
            return;
        if (LoadPNG())
            return;
    } catch (...) {
        // An OpenGL error after an upload: no destructor will run, so free the name here.
        if (glName != 0)
            glDeleteTextures(1, &glName);
        throw;
    }
    // Reached only when every source returned false, never after a throw.
    MakeDefault();
}

vxTexture::~vxTexture()
{
    glBindTexture(GL_TEXTURE_2D, 0);
    // A zero glName is ignored by OpenGL.
    glDeleteTextures(1, &glName);
    g_log << LogDebug << "Remove texture " << key << LogEnd;
}

void vxTexture::MakeDefault()
{
    width = 2;
    height = 2;
    components = 4;
    g_log << LogNormal << "Cannot Load texture " << key << " generate default" << LogEnd;
    glName = newBoundTexture();
    setWrap(GL_REPEAT);
    // The minification filter uses no mipmaps, so level 1 is not sampled. It is the 1x1 first
    // pixel of the same data.
    setFilters(GL_NEAREST, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, 4, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, kDefaultImage);
    glTexImage2D(GL_TEXTURE_2D, 1, 4, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, kDefaultImage);
}

bool vxTexture::LoadFromLod()
{
    if (kind == kTextureSprite)
        return LoadSpriteFromLod();

    // The archive path uses the name as requested, not the lower-cased key.
    const std::string entryName = g_lodFolders[kind] + name;
    int32_t size = 0;
    const std::unique_ptr<uint8_t[]> entry = g_lods.LoadFile(entryName, size);
    if (!entry)
        return false;
    LodBitmap bitmap;
    if (!bitmap.Decode(entry.get(), static_cast<size_t>(size)))
        return false;
    width = bitmap.width;
    height = bitmap.height;
    components = 4;

    // One work buffer of level-0 size serves every level.
    std::vector<uint8_t> work;
    // Sized for level 0, so every smaller level fits in the same buffer.
    if (!bitmap.levels.empty())
        work.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glName = newBoundTexture();
    setWrap(kind == kTextureCommon ? GL_REPEAT : GL_CLAMP);
    setFilters(GL_NEAREST, GL_LINEAR_MIPMAP_LINEAR);
    // Level 0 must come first: gluBuild2DMipmaps makes the whole chain, and the later levels the
    // file holds then overwrite their counterparts.
    for (size_t level = 0; level < bitmap.levels.size(); ++level) {
        bitmap.ConvertLevel(level, work.data());
        if (level == 0) {
            // The whole chain; the levels the file holds then replace their counterparts.
            gluBuild2DMipmaps(GL_TEXTURE_2D, 4, width, height, GL_RGBA, GL_UNSIGNED_BYTE, work.data());
        } else {
            const LodBitmap::Level& l = bitmap.levels[level];
            glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 4, l.width, l.height, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, work.data());
        }
    }
    g_log << LogDebug << "vxTexture::LoadFromLod: Loading texture " << entryName
          << boost::format(" w:%d h:%d %d mipmaps") % width % height % bitmap.levels.size() << LogEnd;
    CheckGlError("vxTexture::LoadFromLod");
    return true;
}

bool vxTexture::LoadSpriteFromLod()
{
    const std::string entryName = g_lodFolders[kind] + name;
    int32_t size = 0;
    const std::unique_ptr<uint8_t[]> entry = g_lods.LoadFile(entryName, size);
    if (!entry)
        return false;
    LodSprite sprite;
    if (!sprite.Decode(entry.get(), static_cast<size_t>(size)))
        return false;
    width = sprite.width;
    height = sprite.height;

    // Loaded only after Decode, because the palette number comes from the sprite's header.
    int32_t paletteSize = 0;
    const std::unique_ptr<uint8_t[]> palette = g_lods.LoadFile(SpritePaletteName(sprite.paletteNumber), paletteSize);
    if (!palette)
        return false;
    std::vector<uint8_t> image;
    if (!sprite.Render(palette.get(), static_cast<size_t>(paletteSize), image))
        return false;
    components = 4;

    glName = newBoundTexture();
    setWrap(GL_CLAMP);
    setFilters(GL_NEAREST, GL_LINEAR);
    // A 100x60 sprite becomes 128x64. width and height then report the uploaded size, not the
    // sprite's.
    const int32_t uploadWidth = powerOfTwoAtLeast(width);
    const int32_t uploadHeight = powerOfTwoAtLeast(height);
    if (uploadWidth != width || uploadHeight != height) {
        std::vector<uint8_t> scaled(static_cast<size_t>(uploadWidth) * static_cast<size_t>(uploadHeight) * 4);
        // gluScaleImage returns 0 on success and a GLU error code otherwise.
        if (gluScaleImage(GL_RGBA, width, height, GL_UNSIGNED_BYTE, image.data(), uploadWidth, uploadHeight,
                          GL_UNSIGNED_BYTE, scaled.data()) != 0) {
            glDeleteTextures(1, &glName);
            // Reset so that a later throw does not reach the constructor's catch with a name
            // already deleted; LoadPNG or MakeDefault sets a new one.
            glName = 0;
            return false;
        }
        width = uploadWidth;
        height = uploadHeight;
        gluBuild2DMipmaps(GL_TEXTURE_2D, 4, width, height, GL_RGBA, GL_UNSIGNED_BYTE, scaled.data());
    } else {
        gluBuild2DMipmaps(GL_TEXTURE_2D, 4, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
    }
    g_log << LogDebug << "vxTexture::LoadSpriteFromLod: Loading sprite " << entryName
          << boost::format(" w:%d h:%d ") % width % height << LogEnd;
    CheckGlError("vxTexture::LoadSpriteFromLod");
    return true;
}

bool vxTexture::LoadPNG()
{
    const std::string fileName = key + ".png";
    g_log << LogDebug << "vxTexture::LoadPNG: Loading texture " << fileName << LogEnd;
    std::FILE* file = std::fopen(fileName.c_str(), "rb");
    if (!file)
        return false;
    PngImage image;
    const PngStatus status = DecodePng(file, image);
    // Closed before any return; the decoded pixels live in image.
    std::fclose(file);
    switch (status) {
    case PngStatus::Ok: break;
    // Not logged: the file may be fine, the reader just could not be made.
    case PngStatus::NoReader: return false;
    case PngStatus::InvalidFormat:
        g_log << LogNormal << "LoadPNG: " << fileName << " : Invalid PNG format" << LogEnd;
        return false;
    case PngStatus::InvalidBpp:
        g_log << LogNormal << "LoadPNG: " << fileName << " : Invalid PNG bpp " << image.channels << LogEnd;
        return false;
    }
    width = image.width;
    height = image.height;
    components = image.channels;
    // Ok guarantees 3 or 4 channels, so RGB is the only other case.
    const GLenum format = components == 4 ? GL_RGBA : GL_RGB;

    glName = newBoundTexture();
    // Common and sprite PNGs get a full mipmap chain with a mipmapped filter. Interface PNGs get
    // one level and a plain linear filter, since a mipmap filter over a single level would leave
    // the texture incomplete.
    if (kind == kTextureCommon || kind == kTextureSprite) {
        setWrap(kind == kTextureCommon ? GL_REPEAT : GL_CLAMP);
        gluBuild2DMipmaps(GL_TEXTURE_2D, components, width, height, format, GL_UNSIGNED_BYTE, image.pixels.data());
        setFilters(GL_NEAREST, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        setWrap(GL_CLAMP);
        glTexImage2D(GL_TEXTURE_2D, 0, components, width, height, 0, format, GL_UNSIGNED_BYTE, image.pixels.data());
        setFilters(GL_NEAREST, GL_LINEAR);
    }
    CheckGlError("vxTexture::LoadPNG");
    return true;
}
