/*
 * Pairs a glyph sheet from g_textures with the glyph table parsed from the font's .dat file. Print
 * draws each byte as a textured quad and moves the pen with glTranslatef inside a pushed matrix.
 */
#include "resources/font.h"

#include <GL/gl.h>

#include <cstdio>
#include <vector>

#include <boost/format.hpp>

#include "resources/texture.h"
#include "resources/texture_manager.h"
#include "shell/error.h"

namespace {

// The whole file as bytes; false when it cannot be opened.
bool readFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    uint8_t chunk[4096];
    size_t n;
    // The loop ends at end of file or at a read error. An error is not reported; the bytes read so
    // far are kept.
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(file);
    return true;
}

}  // namespace

vxFont::vxFont(const std::string& name) : sheet(g_textures.GetTexture(name, kTextureFont))
{
    // The sheet's key is lower-cased; the font file's name is used as given.
    std::vector<uint8_t> bytes;
    if (!readFile("data/fonts/" + name + ".dat", bytes))
        throw error((boost::format("vxFont:Cannot Load Font %s") % name).str());
    // The count of records read is ignored, so a short file just gives fewer glyphs.
    ParseFontFile(bytes.data(), bytes.size(), header, glyphs);
}

vxFont::~vxFont() = default;

// The lookup can add a glyph under defaultCode, which is why this is not const.
Glyph& vxFont::GetGlyph(int code) { return FindGlyph(glyphs, code, defaultCode); }

void vxFont::Print(float x, float y, const std::string& text, int spacing)
{
    glBindTexture(GL_TEXTURE_2D, sheet->glName);
    glPushMatrix();
    glTranslatef(x, y, 0.0f);
    for (const char c : text) {
        // Through unsigned char, bytes from 128 give codes 128 to 255 rather than negative ones.
        const Glyph& g = GetGlyph(static_cast<unsigned char>(c));
        // Summed as floats: no record values can overflow an int here.
        const auto left = static_cast<float>(g.xOffset);
        const float right = static_cast<float>(g.width) + left;
        const float top = -static_cast<float>(g.yOffset);
        const float bottom = static_cast<float>(g.height) + top;
        glBegin(GL_QUADS);
        glTexCoord2f(g.s0, g.t0);
        glVertex2f(left, top);
        glTexCoord2f(g.s0, g.t1);
        glVertex2f(left, bottom);
        glTexCoord2f(g.s1, g.t1);
        glVertex2f(right, bottom);
        glTexCoord2f(g.s1, g.t0);
        glVertex2f(right, top);
        glEnd();
        // Each move adds to the pushed matrix, and glPopMatrix undoes them all together.
        glTranslatef(static_cast<float>(spacing != 0 ? spacing : g.advance), 0.0f, 0.0f);
    }
    glPopMatrix();
}
